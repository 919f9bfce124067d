lentix_ui_library(reading reading/FeedItemListModel.cpp reading/Unit5.cpp reading/Unit6.cpp
  DEPS lentix_core_feeds lentix_core_reading lentix_core_config lentix_core_common)
