# The end of a download on real feeds: gunzip, quote fix and reading, against a plain expat pass.
lentix_add_bench(feeds_pipeline_bench
  feeds/FeedPipelineBench.cpp
  feeds/PeakHeap.cpp
  ${PROJECT_SOURCE_DIR}/tests/feeds/FeedFixtures.cpp
  LIBS lentix_core_feeds EXPAT::EXPAT ZLIB::ZLIB)
target_include_directories(feeds_pipeline_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/feeds)
