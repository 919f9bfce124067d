lentix_ui_library(app app/FontCheck.cpp app/Dialogs.cpp app/WorkArea.cpp app/Forms.cpp
  app/EmbeddedImages.cpp app/SharedBitmaps.cpp app/ImageButton.cpp app/OwnerDrawList.cpp
  app/ScreenHelpers.cpp app/WrappedLabel.cpp resources/images.qrc
  app/Unit1.cpp app/LanguageCommands.cpp app/DesktopDevice.cpp app/LentixApplication.cpp app/SingleInstance.cpp app/ProgramEntry.cpp
  DEPS lentix_qt_config lentix_qt_device)

add_executable(lentix app/main.cpp)
target_link_libraries(lentix PRIVATE lentix_ui)

# Prepares a reader folder's settings (first start, server address) for the launcher and the demo.
add_executable(lentix-setup app/setup_main.cpp app/StartingSettings.cpp)
target_link_libraries(lentix-setup PRIVATE lentix_core_config)
lentix_expose_folders(lentix-setup app)
