lentix_ui_library(feeds
  feeds/DownloadFigures.cpp
  feeds/Download.cpp
  feeds/Unit2.cpp
  DEPS lentix_ui_app lentix_ui_reading lentix_ui_net lentix_ui_config lentix_ui_device
    lentix_core_feeds lentix_core_net lentix_core_config)
