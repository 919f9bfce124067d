lentix_core_library(app app/ProgramFolder.cpp app/StrToFloat.cpp DEPS lentix_core_config lentix_core_common)
