# HtmlToText over the corpus feeds' titles and descriptions, synthetic descriptions and worst cases.
lentix_add_bench(reading_html_bench
  reading/HtmlToTextBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/reading/CorpusTexts.cpp
  LIBS lentix_core_reading EXPAT::EXPAT)
target_include_directories(reading_html_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/reading)
