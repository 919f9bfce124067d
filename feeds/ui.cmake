lentix_ui_library(feeds feeds/ArticleDownload.cpp feeds/DownloadFigures.cpp feeds/Download.cpp feeds/Unit2.cpp
  DEPS lentix_core_feeds lentix_core_codec lentix_core_net lentix_qt_config lentix_qt_device lentix_qt_net)
