lentix_ui_library(app app/FontCheck.cpp app/Dialogs.cpp app/WorkArea.cpp app/Forms.cpp)

add_executable(lentix app/main.cpp)
target_link_libraries(lentix PRIVATE lentix_ui)
