file(COPY ${PROJECT_SOURCE_DIR}/fuzz/net/seeds/
     DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/net_http_response_fuzzer_corpus)
lentix_add_fuzzer(net_http_response_fuzzer ${PROJECT_SOURCE_DIR}/fuzz/net/HttpResponseFuzzer.cpp
  SECONDS 45 LIBS lentix_core_net)
lentix_add_fuzzer(net_reply_delta_fuzzer ${PROJECT_SOURCE_DIR}/fuzz/net/ReplyDeltaFuzzer.cpp
  SECONDS 45 LIBS lentix_core_net)
