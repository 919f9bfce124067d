lentix_core_library(common common/TrailingSlash.cpp common/CauseLog.cpp)
