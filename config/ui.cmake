lentix_ui_library(config config/RegionalQt.cpp config/LanguageQt.cpp DEPS lentix_core_config)

# The language files shipped with the reader: beside the built reader, where the language dialog
# opens first, and installed for the launcher to link beside the user's copy.
file(GLOB lentix_language_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/languages/*.lng)
foreach(language_file IN LISTS lentix_language_files)
  get_filename_component(language_name ${language_file} NAME)
  configure_file(${language_file} ${CMAKE_BINARY_DIR}/languages/${language_name} COPYONLY)
endforeach()
include(GNUInstallDirs)
install(FILES ${lentix_language_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/lentix/languages
  COMPONENT reader)
