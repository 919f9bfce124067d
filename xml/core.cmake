lentix_core_library(xml xml/XmlDocument.cpp xml/XmlReader.cpp DEPS EXPAT::EXPAT)
