# Helpers shared by every folder's CMakeLists.txt.

# Adds each direct sub-folder of DIR that has a CMakeLists.txt, in name order, so
# that a new subsystem needs no edit here.
function(lumivane_add_subdirs dir)
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${dir})
    return()
  endif()
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(child STREQUAL "platform" AND dir STREQUAL "src")
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${dir}/${child} AND EXISTS ${CMAKE_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# The target `dist` builds the program directory alone: every target put there
# below, without the tests and benchmarks (what scripts/run starts).
add_custom_target(dist)

# Puts an executable or shared library into the program directory (build/dist).
function(lumivane_to_dist target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${LUMIVANE_DIST_DIR}
    LIBRARY_OUTPUT_DIRECTORY ${LUMIVANE_DIST_DIR})
  add_dependencies(dist ${target})
endfunction()

# Copies a data file into the program directory at build time.
function(lumivane_data_to_dist target file)
  get_filename_component(name ${file} NAME)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${LUMIVANE_DIST_DIR}/${name})
  add_dependencies(dist ${target})
endfunction()

# lumivane_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l1 l2])
# One GoogleTest executable; each test case becomes a CTest test, found when ctest
# runs. Window tests run on Qt's offscreen platform; every test gets its own
# temporary folder through the fixtures in tests/support. LABELS mark the tests for
# `ctest -L` / `-LE` (x11: tests on a real X display of their own).
function(lumivane_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} lumivane_test_support GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # When configuring ends, every library has its links.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL lumivane_link_test_windows [[${T_NAME}]])")
  # Each test runs under `env` with its variables: test properties cannot carry a
  # list through test discovery, a launcher can.
  set_property(TARGET ${T_NAME} PROPERTY CROSSCOMPILING_EMULATOR env
    QT_QPA_PLATFORM=offscreen
    LUMIVANE_DIST_DIR=${LUMIVANE_DIST_DIR}
    LUMIVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR}
    LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp
    TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/tsan.supp:second_deadlock_stack=1)
  # The tests of threads, locks and queues carry the label "threads": the
  # ThreadSanitizer build builds and runs only them (target thread_tests).
  set(labels ${T_LABELS})
  if(T_NAME IN_LIST LUMIVANE_THREAD_TESTS)
    list(APPEND labels threads)
    set_property(GLOBAL APPEND PROPERTY LUMIVANE_THREAD_TEST_TARGETS ${T_NAME})
  endif()
  set(properties TIMEOUT 300)
  if(labels)
    list(APPEND properties LABELS "${labels}")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()

# Runs a test executable of lumivane_add_test once more, whole, at a scale factor of
# 2 (the CTest test NAME_scale2): what it checks in pels holds at twice the screen's
# pixels.
function(lumivane_add_scale2_test target)
  add_test(NAME ${target}_scale2 COMMAND ${target})
  set_tests_properties(${target}_scale2 PROPERTIES ENVIRONMENT QT_SCALE_FACTOR=2 TIMEOUT 300)
endfunction()

# A companion library: a shared library NAME.so that exports only its numbered
# entries (COMPANION_ENTRY in companion_entries.h) and uses the layer like the
# program. lumivane_add_companion(name sources...) also puts it into the program
# directory, where the program loads it from.
function(lumivane_companion_properties target name)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name} SUFFIX ".so"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE lumivane_companion_records pm)
endfunction()

function(lumivane_add_companion name)
  add_library(${name} SHARED ${ARGN})
  lumivane_companion_properties(${name} ${name})
  lumivane_to_dist(${name})
endfunction()

# lumivane_forbid_qt(target...): the targets' whole link closure stays without Qt
# and without the layer's window half (pm), so that logic which needs no window
# starts without loading either. Checked when configuring ends, after every folder
# has added its links; a link that breaks the rule stops the configuration.
function(lumivane_forbid_qt)
  foreach(target IN LISTS ARGN)
    # A deferred call reads its arguments when it runs: the name goes in as text.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL lumivane_check_no_qt [[${target}]])")
  endforeach()
endfunction()

# The link closure of target: every library it links, directly or through others,
# into the variable out; for each, the chain that brings it into out_path_<name>.
function(lumivane_link_closure target out)
  set(pending ${target})
  set(seen "")
  set(path_${target} ${target})
  while(pending)
    list(POP_FRONT pending item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    set(${out}_path_${item} "${path_${item}}" PARENT_SCOPE)
    if(NOT TARGET ${item})
      continue()
    endif()
    get_target_property(type ${item} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${item} LINK_LIBRARIES)
      if(own)
        list(APPEND links ${own})
      endif()
    endif()
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      # A static library's private links appear as $<LINK_ONLY:name>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link MATCHES "^\\$<" OR link MATCHES "^-")
        continue()
      endif()
      if(NOT DEFINED path_${link})
        set(path_${link} "${path_${item}} -> ${link}")
      endif()
      list(APPEND pending ${link})
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(lumivane_check_no_qt target)
  lumivane_link_closure(${target} closure)
  foreach(item IN LISTS closure)
    if(item MATCHES "^Qt[0-9]*::" OR item STREQUAL "pm")
      message(FATAL_ERROR "${target} must not link Qt or the window half, but links ${item} through ${closure_path_${item}}")
    endif()
  endforeach()
endfunction()

# A test whose libraries bring the window half gets the test helpers of windows
# (tests/support/test_windows.h); the others stay without them.
function(lumivane_link_test_windows target)
  lumivane_link_closure(${target} closure)
  if("pm" IN_LIST closure)
    target_link_libraries(${target} PRIVATE lumivane_test_windows)
  endif()
endfunction()
