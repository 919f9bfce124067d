lentix_ui_library(help help/Unit3.cpp help/HelpBody.cpp DEPS lentix_qt_config)
