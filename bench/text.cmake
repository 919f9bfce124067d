# HtmlToText over the corpus feeds' titles and descriptions, synthetic descriptions and worst cases.
lentix_add_bench(text_html_bench
  text/HtmlToTextBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/text/CorpusTexts.cpp
  LIBS lentix_core_text EXPAT::EXPAT)
target_include_directories(text_html_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/text)
