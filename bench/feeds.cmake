# The end of a download on real feeds: gunzip, quote fix and reading, against a plain expat pass.
lentix_add_bench(feeds_pipeline_bench
  feeds/FeedPipelineBench.cpp
  feeds/PeakHeap.cpp
  ${PROJECT_SOURCE_DIR}/tests/feeds/FeedFixtures.cpp
  LIBS lentix_core_feeds EXPAT::EXPAT ZLIB::ZLIB)
target_include_directories(feeds_pipeline_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/feeds)

# The reader's own download screen, on the offscreen platform, for bench/server/repeat-download-relay.
if(TARGET lentix_screens_fixture)
  add_executable(feeds_relayed_downloads feeds/RelayedDownloads.cpp)
  target_link_libraries(feeds_relayed_downloads PRIVATE lentix_screens_fixture)
endif()
