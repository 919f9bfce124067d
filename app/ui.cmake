lentix_ui_library(app app/FontCheck.cpp)

add_executable(lentix app/main.cpp)
target_link_libraries(lentix PRIVATE lentix_ui)
