# The tokenizer against its step-by-step reference (kept with the tests) on arbitrary bytes.
lentix_add_fuzzer(text_html_fuzzer
  text/HtmlFuzzer.cpp
  ${PROJECT_SOURCE_DIR}/tests/text/ReferenceHtml.cpp
  ${PROJECT_SOURCE_DIR}/tests/text/ElementRecord.cpp
  SECONDS 60
  LIBS lentix_core_text)
target_include_directories(text_html_fuzzer PRIVATE ${PROJECT_SOURCE_DIR}/tests/text)
