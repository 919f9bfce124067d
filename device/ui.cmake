lentix_qt_library(device device/Device.cpp)
