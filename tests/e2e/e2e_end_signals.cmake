# The end of the real program: the system's requests and a kill.
lumivane_add_test(NAME e2e_end_signals_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e_end_signals_test.cpp LIBS lumivane_settings lumivane_common pm)
target_include_directories(e2e_end_signals_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform)
add_dependencies(e2e_end_signals_test lumivane pmctl netscape_exe explore_exe)
