file(COPY ${PROJECT_SOURCE_DIR}/tests/data/feedlist/feeds.opml
     DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/feedlist_opml_fuzzer_corpus)
lentix_add_fuzzer(feedlist_opml_fuzzer feedlist/OpmlFuzzer.cpp SECONDS 45 DICT opml.dict LIBS lentix_core_feedlist)
