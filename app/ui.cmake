lentix_ui_library(app app/FontCheck.cpp app/Dialogs.cpp app/WorkArea.cpp app/WindowFrame.cpp
  app/Forms.cpp app/EmbeddedImages.cpp app/SharedBitmaps.cpp app/ImageButton.cpp app/OwnerDrawList.cpp
  app/ScreenHelpers.cpp app/ServerAddress.cpp app/WrappedLabel.cpp resources/images.qrc
  app/Unit1.cpp app/LanguageCommands.cpp app/DesktopDevice.cpp app/LentixApplication.cpp app/SingleInstance.cpp app/ProgramEntry.cpp
  DEPS lentix_qt_config lentix_qt_device)

# The window manager's frame is asked of X directly (app/WindowFrame.cpp).
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(lentix_gui PRIVATE PkgConfig::XCB)

add_executable(lentix app/main.cpp)
target_link_libraries(lentix PRIVATE lentix_ui)

# Prepares a reader folder's settings (first start, server address) for the launcher and the demo.
add_executable(lentix-setup app/setup_main.cpp app/StartingSettings.cpp app/ServerAddress.cpp)
target_link_libraries(lentix-setup PRIVATE lentix_core_config lentix_core_net)
lentix_expose_folders(lentix-setup app)
