target_sources(lentix_ui PRIVATE app/FontCheck.cpp)

add_executable(lentix app/main.cpp)
target_link_libraries(lentix PRIVATE lentix_ui)
