lentix_core_library(feeds
  feeds/ArticleRequest.cpp
  feeds/CFile.cpp
  feeds/FeedDocument.cpp
  feeds/FeedItemList.cpp
  feeds/FixQuoteEntities.cpp
  feeds/Gunzip.cpp
  feeds/OfflineCopy.cpp
  feeds/QuoteEntityFixer.cpp
  feeds/RepeatDownload.cpp
  feeds/ReplyStore.cpp
  feeds/Savings.cpp
  DEPS lentix_core_xml lentix_core_reading lentix_core_config lentix_core_codec ZLIB::ZLIB)
