lentix_qt_library(net net/HttpClient.cpp DEPS lentix_core_net Qt6::Network)
