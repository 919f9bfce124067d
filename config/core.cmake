lentix_core_library(config config/FormatDateTime.cpp config/Regional.cpp config/IniFile.cpp config/Language.cpp)
