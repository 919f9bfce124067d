lentix_core_library(reading
  reading/MyRSSitem.cpp
  DEPS lentix_core_text)
