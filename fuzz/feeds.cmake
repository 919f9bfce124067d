# The fuzzers keep their input files in a TempDir of the test support.
add_library(lentix_fuzz_feeds_support STATIC ${PROJECT_SOURCE_DIR}/fuzz/feeds/FuzzTempFile.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TempDir.cpp)
target_include_directories(lentix_fuzz_feeds_support PRIVATE ${PROJECT_SOURCE_DIR}/tests)
foreach(fuzzer read_document gunzip)
  file(COPY ${PROJECT_SOURCE_DIR}/fuzz/feeds/seeds/${fuzzer}/
       DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/feeds_${fuzzer}_fuzzer_corpus)
endforeach()
# Checked against the same rules applied to the whole document tree.
add_library(lentix_fuzz_feed_tree_oracle STATIC ${PROJECT_SOURCE_DIR}/fuzz/feeds/FeedTreeOracle.cpp)
target_link_libraries(lentix_fuzz_feed_tree_oracle PUBLIC lentix_core_xml)
lentix_add_fuzzer(feeds_read_document_fuzzer ${PROJECT_SOURCE_DIR}/fuzz/feeds/ReadFeedDocumentFuzzer.cpp
  SECONDS 45 DICT xml.dict LIBS lentix_core_feeds lentix_fuzz_feeds_support lentix_fuzz_feed_tree_oracle)
lentix_add_fuzzer(feeds_gunzip_fuzzer ${PROJECT_SOURCE_DIR}/fuzz/feeds/GunzipFileFuzzer.cpp
  SECONDS 45 LIBS lentix_core_feeds lentix_fuzz_feeds_support)
