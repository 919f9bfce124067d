# Seeds: fuzz/net/seeds/<fuzzer>/ (delta: made by fuzz/net/make-delta-seeds).
file(COPY ${PROJECT_SOURCE_DIR}/fuzz/net/seeds/response/
     DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/net_http_response_fuzzer_corpus)
file(COPY ${PROJECT_SOURCE_DIR}/fuzz/net/seeds/delta/
     DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/net_reply_delta_fuzzer_corpus)
lentix_add_fuzzer(net_http_response_fuzzer ${PROJECT_SOURCE_DIR}/fuzz/net/HttpResponseFuzzer.cpp
  SECONDS 45 DICT http.dict LIBS lentix_core_net)
lentix_add_fuzzer(net_reply_delta_fuzzer ${PROJECT_SOURCE_DIR}/fuzz/net/ReplyDeltaFuzzer.cpp
  SECONDS 45 LIBS lentix_core_codec)
