lentix_ui_library(app app/FontCheck.cpp app/Dialogs.cpp app/WorkArea.cpp app/Forms.cpp
  app/EmbeddedImages.cpp app/SharedBitmaps.cpp app/ImageButton.cpp resources/images.qrc)

add_executable(lentix app/main.cpp)
target_link_libraries(lentix PRIVATE lentix_ui)
