# The server's cold conversion (no fetch): publisher bytes to both gzip replies, over the corpus
# (in this process and through a conversion worker) and over synthetic feeds of 1 MB and 10 MB.
lentix_add_bench(server_convert_bench
  server/ConvertBench.cpp
  LIBS lentix_server_worker)
add_dependencies(server_convert_bench lentix-convert)
target_compile_definitions(server_convert_bench PRIVATE
  LENTIX_CONVERT_BINARY="$<TARGET_FILE:lentix-convert>")

# The article extraction over a folder of pages (run by bench/server/article-extraction).
add_executable(article-bench server/ArticleBench.cpp)
target_link_libraries(article-bench PRIVATE lentix_server_article lentix_server_reply
  lentix_core_codec)
set_target_properties(article-bench PROPERTIES AUTOMOC OFF)
