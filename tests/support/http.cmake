# The HTTP server tests talk to on 127.0.0.1: scripted replies, recorded requests, optional TLS.
find_package(OpenSSL REQUIRED)
find_package(Threads REQUIRED)
add_library(lentix_test_http_server STATIC support/TestHttpServer.cpp)
target_include_directories(lentix_test_http_server PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(lentix_test_http_server PUBLIC OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
