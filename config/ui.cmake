lentix_ui_library(config config/RegionalQt.cpp config/LanguageQt.cpp DEPS lentix_core_config)
