lentix_ui_library(feedlist feedlist/Unit4.cpp feedlist/FeedLists.cpp feedlist/OpmlImportCommand.cpp
  DEPS lentix_core_feedlist lentix_ui_app lentix_ui_config lentix_ui_feeds lentix_ui_device)
