# The server's cold conversion (no fetch): publisher bytes to both gzip replies, over the corpus
# and over synthetic feeds of 1 MB and 10 MB.
lentix_add_bench(server_convert_bench
  server/ConvertBench.cpp
  LIBS lentix_server_reply)
