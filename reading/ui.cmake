lentix_ui_library(reading
  reading/FeedItemListModel.cpp
  reading/OwnerDrawList.cpp
  reading/Unit5.cpp
  reading/Unit6.cpp
  DEPS lentix_ui_app lentix_ui_feeds lentix_core_feeds)
