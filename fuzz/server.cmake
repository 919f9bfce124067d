# The slim reply against the full one, as the reader reads them (fuzz/server/SlimFuzzer.cpp).
file(COPY ${PROJECT_SOURCE_DIR}/fuzz/server/seeds/
     DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/server_slim_fuzzer_corpus)
lentix_add_fuzzer(server_slim_fuzzer
  ${PROJECT_SOURCE_DIR}/fuzz/server/SlimFuzzer.cpp
  SECONDS 45
  LIBS lentix_server_reply lentix_core_feeds lentix_fuzz_feeds_support)
target_include_directories(server_slim_fuzzer PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/feeds)
