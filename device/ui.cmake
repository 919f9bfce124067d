lentix_ui_library(device device/Device.cpp)
