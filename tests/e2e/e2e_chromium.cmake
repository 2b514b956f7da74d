# The real Chromium through chromium-bridge. Label realbrowser: only the normal
# build runs these (the sanitizer runs leave them out).
lumivane_add_test(NAME e2e_chromium_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e_chromium_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/browser/browser_fixture.cpp
  LIBS lumivane_browser lumivane_logs lumivane_settings lumivane_common pm LABELS realbrowser)
target_include_directories(e2e_chromium_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform
  ${CMAKE_SOURCE_DIR}/tests/browsers ${CMAKE_SOURCE_DIR}/tests/browser)
add_dependencies(e2e_chromium_test lumivane pmctl chromium_bridge)
