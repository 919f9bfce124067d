lentix_core_library(feedlist feedlist/Opml.cpp feedlist/OpmlImport.cpp DEPS lentix_core_xml lentix_core_config)
