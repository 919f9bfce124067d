lentix_ui_library(feeds
  feeds/Unit2.cpp
  DEPS lentix_ui_app lentix_ui_reading)
