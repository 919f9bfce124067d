lentix_ui_library(feedlist feedlist/Unit4.cpp)
