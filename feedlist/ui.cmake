lentix_ui_library(feedlist feedlist/Unit4.cpp feedlist/FeedLists.cpp feedlist/OpmlImportCommand.cpp
  DEPS lentix_core_feedlist lentix_qt_config lentix_qt_device)
