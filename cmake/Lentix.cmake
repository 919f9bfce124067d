# Helpers shared by the folders' build files.

# lentix_expose_folders(TARGET folder...): makes `#include "<folder>/X.h"` reach the source
# folders named (paths under the source root, "feeds" or "server/text") and no other. Each target
# gets its own include root under the build tree holding one link per folder; the target's PUBLIC
# links carry their own roots to it, so a library reaches exactly its own folder and those of the
# libraries it links, and an undeclared include fails to compile.
function(lentix_expose_folders target)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${root}/${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    # A header is seen at its linked path; clang-tidy looks for its settings in the folders
    # above that path, so the settings of the folders between (server/.clang-tidy) are linked too.
    get_filename_component(between ${folder} DIRECTORY)
    while(between)
      set(settings ${between}/.clang-tidy)
      if(EXISTS ${PROJECT_SOURCE_DIR}/${settings} AND NOT IS_SYMLINK ${root}/${settings})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${settings} ${root}/${settings} SYMBOLIC)
      endif()
      get_filename_component(between ${between} DIRECTORY)
    endwhile()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# lentix_core_library(AREA src... [DEPS target...]): the Qt-free library lentix_core_<AREA>,
# linked to exactly the libraries its sources include (DEPS); the core libraries form no cycle.
function(lentix_core_library area)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(lentix_core_${area} STATIC ${ARG_UNPARSED_ARGUMENTS})
  lentix_expose_folders(lentix_core_${area} ${area})
  target_link_libraries(lentix_core_${area} PUBLIC ${ARG_DEPS})
  target_link_libraries(lentix_core INTERFACE lentix_core_${area})
endfunction()

# lentix_qt_library(AREA src... [DEPS target...]): the Qt-side services of a folder that no
# screen is part of (settings and languages on widgets, the device seam, the HTTP client): the
# library lentix_qt_<AREA>, below the screens, linked to exactly what its sources include (DEPS).
function(lentix_qt_library area)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(lentix_qt_${area} STATIC ${ARG_UNPARSED_ARGUMENTS})
  lentix_expose_folders(lentix_qt_${area} ${area})
  target_link_libraries(lentix_qt_${area} PUBLIC ${ARG_DEPS} Qt6::Core)
endfunction()

# lentix_ui_library(AREA src... [DEPS target...]): adds a folder's screens and Qt-side services
# to the one GUI library lentix_gui, which lentix_ui links. One library, not one per folder: the
# screens reach each other through their globals (Form1 shows Form2, Form2 fills Form5, every
# screen uses the helpers in app/). DEPS are the core libraries the folder's code calls.
function(lentix_ui_library area)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT TARGET lentix_gui)
    add_library(lentix_gui STATIC)
    target_link_libraries(lentix_gui PUBLIC lentix_core_config Qt6::Core Qt6::Gui Qt6::Widgets
      Qt6::Network)
    target_link_libraries(lentix_ui INTERFACE lentix_gui)
  endif()
  target_sources(lentix_gui PRIVATE ${ARG_UNPARSED_ARGUMENTS})
  lentix_expose_folders(lentix_gui ${area})
  target_link_libraries(lentix_gui PUBLIC ${ARG_DEPS})
endfunction()

# lentix_add_core_test(NAME src... [LIBS lib...]): a plain GoogleTest binary over the core
# libraries named in LIBS (lentix_core_<area>). Core tests are also built and run in the
# sanitizer build.
function(lentix_add_core_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE lentix_test_support GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS core ENVIRONMENT "LENTIX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# lentix_add_ui_test(NAME src... [LIBS lib...]): a GoogleTest binary that runs the real screens
# (lentix_ui_<area> named in LIBS) under the offscreen platform (its main creates the QApplication).
function(lentix_add_ui_test name)
  if(LENTIX_CORE_ONLY)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE lentix_test_support lentix_ui_test_main GTest::gtest GTest::gmock ${ARG_LIBS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ui ENVIRONMENT "LENTIX_SOURCE_DIR=${PROJECT_SOURCE_DIR};QT_QPA_PLATFORM=offscreen")
endfunction()

# lentix_add_fuzzer(NAME src... [SECONDS n] [DICT file] [LIBS lib...]): a libFuzzer target over
# the core. In the fuzzing build ctest runs it for a bounded time, with the dictionary (a file
# under fuzz/) when given. Its kept crash inputs, fuzz/regressions/NAME/, are replayed by ctest in
# every build: as a second corpus folder in the fuzzing build, and through a plain main()
# (fuzz/ReplayMain.cpp) in the others, so a fixed crash stays fixed under GCC and the sanitizers.
function(lentix_add_fuzzer name)
  cmake_parse_arguments(ARG "" "SECONDS;DICT" "LIBS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 30)
  endif()
  set(kept ${PROJECT_SOURCE_DIR}/fuzz/regressions/${name})
  if(NOT LENTIX_FUZZ)
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    if(EXISTS ${kept})
      add_test(NAME ${name}_regressions COMMAND ${name} ${kept})
      set_tests_properties(${name}_regressions PROPERTIES LABELS core)
    endif()
    return()
  endif()
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  set(dict)
  if(ARG_DICT)
    set(dict -dict=${PROJECT_SOURCE_DIR}/fuzz/${ARG_DICT})
  endif()
  # New inputs go to the first folder only: the kept ones are read, never written.
  set(folders ${corpus})
  if(EXISTS ${kept})
    list(APPEND folders ${kept})
  endif()
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${ARG_SECONDS} -timeout=10 -rss_limit_mb=2048
      -print_final_stats=1 ${dict} ${folders})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()

# lentix_add_bench(NAME src... [LIBS lib...]): a Google Benchmark binary, run by hand.
function(lentix_add_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE LENTIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
