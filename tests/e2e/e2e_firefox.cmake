# The browser link against firefox-bridge with a real headless Firefox: label
# realbrowser (the normal build only; the sanitizer runs leave these out).
lumivane_add_test(NAME e2e_firefox_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e_firefox_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/browser/browser_fixture.cpp
  LIBS firefox_session lumivane_browser lumivane_logs lumivane_settings lumivane_common pm LABELS realbrowser)
target_include_directories(e2e_firefox_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform ${CMAKE_SOURCE_DIR}/tests/browsers
  ${CMAKE_SOURCE_DIR}/tests/browser)
add_dependencies(e2e_firefox_test firefox_bridge)
