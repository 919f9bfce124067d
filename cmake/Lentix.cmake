# Helpers shared by the folders' build files.

# lentix_core_library(AREA src... [DEPS target...]): the Qt-free library lentix_core_<AREA>,
# linked to exactly the libraries its sources include (DEPS); the core libraries form no cycle.
function(lentix_core_library area)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(lentix_core_${area} STATIC ${ARG_UNPARSED_ARGUMENTS})
  target_include_directories(lentix_core_${area} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(lentix_core_${area} PUBLIC ${ARG_DEPS})
  target_link_libraries(lentix_core INTERFACE lentix_core_${area})
endfunction()

# lentix_ui_library(AREA src... [DEPS target...]): adds a folder's screens and Qt-side services
# to the one GUI library lentix_gui, which lentix_ui links. One library, not one per folder: the
# screens reach each other through their globals (Form1 shows Form2, Form2 fills Form5, every
# screen uses the helpers in app/). DEPS are the core libraries the folder's code calls.
function(lentix_ui_library area)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT TARGET lentix_gui)
    add_library(lentix_gui STATIC)
    target_include_directories(lentix_gui PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(lentix_gui PUBLIC lentix_core_app Qt6::Core Qt6::Gui Qt6::Widgets
      Qt6::Network)
    target_link_libraries(lentix_ui INTERFACE lentix_gui)
  endif()
  target_sources(lentix_gui PRIVATE ${ARG_UNPARSED_ARGUMENTS})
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

# lentix_add_fuzzer(NAME src... [SECONDS n] [LIBS lib...]): a libFuzzer target over the core, run
# by ctest for a bounded time in the fuzzing build.
function(lentix_add_fuzzer name)
  cmake_parse_arguments(ARG "" "SECONDS" "LIBS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 30)
  endif()
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${ARG_SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 ${corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()

# lentix_add_bench(NAME src... [LIBS lib...]): a Google Benchmark binary, run by hand.
function(lentix_add_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE LENTIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
