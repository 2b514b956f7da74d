# The whole program with each bridge to a real browser as its Navigator. Label
# realbrowser: only the normal build runs these (the sanitizer runs leave them out).
lumivane_add_test(NAME e2e_bridge_program_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e_bridge_program_test.cpp
  LIBS lumivane_settings lumivane_common pm LABELS realbrowser)
target_include_directories(e2e_bridge_program_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/browsers)
add_dependencies(e2e_bridge_program_test lumivane pmctl chromium_bridge firefox_bridge)
