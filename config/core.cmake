lentix_core_library(config config/FormatDateTime.cpp config/Regional.cpp config/IniFile.cpp
  config/Language.cpp config/ProgramFolder.cpp config/StrToFloat.cpp DEPS lentix_core_common)
