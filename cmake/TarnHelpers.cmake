# Helpers that keep every library, test, benchmark and fuzzer declared the same way.

# tarn_library(<name> [SHARED] SOURCES ... [PUBLIC ...] [PRIVATE ...])
# Public headers live in <folder>/include/<name>/.
function(tarn_library name)
  cmake_parse_arguments(ARG "SHARED;INTERFACE" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(ARG_INTERFACE)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC})
    return()
  endif()
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                     PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# tarn_test(<name> [OWN_DISPLAY] [GNOME_SESSION] SOURCES ... [DEPS ...] [LABELS unit|x11|gpu ...]
#           [ENV VAR=value ...] [LOCK resource])
# Tests labelled x11 run against the private Xvfb of the xvfb fixture; with OWN_DISPLAY each test
# process starts an Xvfb of its own instead (real input, grabs, keyboard layouts); with
# GNOME_SESSION a headless GNOME Wayland session of its own (scripts/lib/gnome-headless). Tests
# sharing a LOCK (a fixed port) never run at the same time.
function(tarn_test name)
  if(NOT TARN_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "OWN_DISPLAY;GNOME_SESSION" "TIMEOUT;LOCK" "SOURCES;DEPS;LABELS;ENV" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  set(props "LABELS [==[${ARG_LABELS}]==] TIMEOUT ${ARG_TIMEOUT}")
  # Caches (Mesa's shader cache among them) stay in the build tree, never in the real home. A
  # developer's Wayland session is not the tests' desktop (gnome-headless sets its own): the
  # variable is removed, since an empty one still counts as set (Qt and GLib then look for a
  # compositor, and a desktop link no longer reaches the running program).
  list(PREPEND ARG_ENV "XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache")
  string(APPEND props " ENVIRONMENT [==[${ARG_ENV}]==]")
  string(APPEND props " ENVIRONMENT_MODIFICATION [==[WAYLAND_DISPLAY=unset:]==]")
  if(ARG_LOCK)
    string(APPEND props " RESOURCE_LOCK ${ARG_LOCK}")
  endif()
  if(ARG_OWN_DISPLAY)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
                                             "${CMAKE_SOURCE_DIR}/scripts/lib/xvfb;run")
  elseif(ARG_GNOME_SESSION)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
                                             "${CMAKE_SOURCE_DIR}/scripts/lib/gnome-headless;run")
  elseif("x11" IN_LIST ARG_LABELS)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${TARN_X11_LAUNCHER}")
    string(APPEND props " FIXTURES_REQUIRED xvfb")
  endif()
  # Properties with list values do not survive gtest_discover_tests' PROPERTIES, so they are set
  # by a script of our own that ctest reads after the discovered test list.
  # Listing goes through the emulator (an Xvfb's start for OWN_DISPLAY) on a loaded machine.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${script} "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ${props})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# tarn_benchmark(<name> SOURCES ... [DEPS ...]): a Google Benchmark program, built when TARN_BENCH is on.
function(tarn_benchmark name)
  if(NOT TARN_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

# tarn_fuzzer(<name> SOURCES ... [DEPS ...] [SECONDS n] [SEEDS dir])
# Built only in the fuzz preset; ctest runs each fuzzer for a bounded time.
function(tarn_fuzzer name)
  if(NOT TARN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SECONDS;SEEDS" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 20)
  endif()
  if(NOT ARG_SEEDS)
    set(ARG_SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${name}
           COMMAND ${name} -max_total_time=${ARG_SECONDS} -timeout=5 -rss_limit_mb=2048
                   -print_final_stats=1 ${corpus} ${ARG_SEEDS})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
