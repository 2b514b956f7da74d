# The browser link against the stand-in browsers, alone and inside the program.
foreach(name e2e_monitor_browser_test e2e_monitor_program_test)
  lumivane_add_test(NAME ${name} SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp
    LIBS lumivane_browser lumivane_logs lumivane_settings lumivane_common pm)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform ${CMAKE_SOURCE_DIR}/tests/browsers)
  add_dependencies(${name} lumivane pmctl netscape_exe explore_exe)
endforeach()
# The browser test shares its program-directory fixture with tests/browser.
target_sources(e2e_monitor_browser_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/browser/browser_fixture.cpp)
target_include_directories(e2e_monitor_browser_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/browser)
