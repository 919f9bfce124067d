target_sources(lentix_core PRIVATE app/ProgramFolder.cpp)
