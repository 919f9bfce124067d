lentix_core_library(net net/RequestUrl.cpp net/HttpResponseParser.cpp DEPS lentix_core_common)
