# The slim reply against the full one, as the reader reads them (fuzz/server/SlimFuzzer.cpp).
# The server's document writing needs no network: its sources are compiled in directly.
file(COPY ${PROJECT_SOURCE_DIR}/fuzz/server/seeds/
     DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/server_slim_fuzzer_corpus)
lentix_add_fuzzer(server_slim_fuzzer
  ${PROJECT_SOURCE_DIR}/fuzz/server/SlimFuzzer.cpp
  ${PROJECT_SOURCE_DIR}/server/HtmlEntities.cpp
  ${PROJECT_SOURCE_DIR}/server/HtmlText.cpp
  ${PROJECT_SOURCE_DIR}/server/ReplyDocument.cpp
  ${PROJECT_SOURCE_DIR}/server/SlimReply.cpp
  ${PROJECT_SOURCE_DIR}/server/Utf8.cpp
  SECONDS 45
  LIBS lentix_core_feeds lentix_core_reading lentix_fuzz_feeds_support)
target_include_directories(server_slim_fuzzer PRIVATE ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/fuzz/feeds)
