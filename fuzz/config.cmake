# The settings-file reader: parse, write back, read again (fuzz/config/IniFileFuzzer.cpp).
file(COPY ${PROJECT_SOURCE_DIR}/fuzz/config/seeds/
     DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/config_ini_fuzzer_corpus)
lentix_add_fuzzer(config_ini_fuzzer ${PROJECT_SOURCE_DIR}/fuzz/config/IniFileFuzzer.cpp
  SECONDS 60 DICT ini.dict LIBS lentix_core_config)
