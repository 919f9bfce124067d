lentix_core_library(xml xml/XmlDocument.cpp DEPS EXPAT::EXPAT)
