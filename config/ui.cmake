lentix_qt_library(config config/RegionalQt.cpp config/LanguageQt.cpp DEPS lentix_core_config Qt6::Widgets)
