lentix_core_library(net net/RequestUrl.cpp net/HttpResponseParser.cpp)
