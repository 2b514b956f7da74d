# The jump list and log windows inside the running program, with a stand-in browser.
lumivane_add_test(NAME e2e_lists_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e_lists_test.cpp
  LIBS lumivane_settings lumivane_common pm)
target_include_directories(e2e_lists_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform ${CMAKE_SOURCE_DIR}/tests/browsers)
add_dependencies(e2e_lists_test lumivane pmctl netscape_exe pellimar sorbin)
