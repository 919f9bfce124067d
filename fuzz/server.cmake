# The server's conversion as the reader reads its replies: from publisher bytes
# (fuzz/server/PublisherFuzzer.cpp) and from arbitrary plain texts, each shown as the server meant
# it (fuzz/server/SlimFuzzer.cpp).
add_library(lentix_fuzz_server_support STATIC ${PROJECT_SOURCE_DIR}/fuzz/server/ReplyReading.cpp)
target_include_directories(lentix_fuzz_server_support PUBLIC ${PROJECT_SOURCE_DIR}/fuzz/feeds
  ${PROJECT_SOURCE_DIR}/fuzz/server)
target_link_libraries(lentix_fuzz_server_support PUBLIC lentix_core_feeds lentix_server_reply
  lentix_fuzz_feeds_support)
foreach(fuzzer slim publisher target file)
  file(COPY ${PROJECT_SOURCE_DIR}/fuzz/server/seeds/${fuzzer}/
       DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/server_${fuzzer}_fuzzer_corpus)
endforeach()
lentix_add_fuzzer(server_slim_fuzzer ${PROJECT_SOURCE_DIR}/fuzz/server/SlimFuzzer.cpp
  SECONDS 45 DICT html.dict LIBS lentix_server_reply lentix_fuzz_server_support)
lentix_add_fuzzer(server_publisher_fuzzer ${PROJECT_SOURCE_DIR}/fuzz/server/PublisherFuzzer.cpp
  SECONDS 45 DICT xml.dict LIBS lentix_server_worker lentix_fuzz_server_support)
# It also sends every document to a real conversion worker.
add_dependencies(server_publisher_fuzzer lentix-convert)
target_compile_definitions(server_publisher_fuzzer PRIVATE
  LENTIX_CONVERT_BINARY="$<TARGET_FILE:lentix-convert>")

# The request target and the names asked for under /feeds/, through the real HTTP layer.
lentix_add_fuzzer(server_target_fuzzer ${PROJECT_SOURCE_DIR}/fuzz/server/RequestTargetFuzzer.cpp
  SECONDS 45 DICT http.dict LIBS lentix_server_http)
lentix_add_fuzzer(server_file_fuzzer ${PROJECT_SOURCE_DIR}/fuzz/server/ServedFileFuzzer.cpp
  SECONDS 45 LIBS lentix_server_http lentix_fuzz_feeds_support)
target_include_directories(server_file_fuzzer PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# Arbitrary bytes as a web page, through the article extraction and the feed discovery.
lentix_add_fuzzer(server_article_fuzzer ${PROJECT_SOURCE_DIR}/fuzz/server/ArticleFuzzer.cpp
  SECONDS 45 DICT html.dict LIBS lentix_server_article)
