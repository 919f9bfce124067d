lentix_core_library(app app/ProgramFolder.cpp)
