# The page-mining agents and the URL source editor inside the running program.
lumivane_add_test(NAME e2e_agents_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e_agents_test.cpp
  LIBS lumivane_settings lumivane_common pm)
target_include_directories(e2e_agents_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform ${CMAKE_SOURCE_DIR}/tests/browsers)
add_dependencies(e2e_agents_test lumivane pmctl netscape_exe sorbin doventa velkoran pellimar)
