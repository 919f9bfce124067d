# The tokenizer against its step-by-step reference (kept with the tests) on arbitrary bytes.
lentix_add_fuzzer(reading_html_fuzzer
  reading/HtmlFuzzer.cpp
  ${PROJECT_SOURCE_DIR}/tests/reading/ReferenceHtml.cpp
  ${PROJECT_SOURCE_DIR}/tests/reading/ElementRecord.cpp
  SECONDS 60
  DICT html.dict
  LIBS lentix_core_reading)
target_include_directories(reading_html_fuzzer PRIVATE ${PROJECT_SOURCE_DIR}/tests/reading)
