lentix_core_library(config config/Regional.cpp config/IniFile.cpp config/Language.cpp)
