lentix_ui_library(net net/HttpClient.cpp DEPS lentix_core_net)
