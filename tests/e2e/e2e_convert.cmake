# The Navigator bookmark converter inside the running program, driven with pmctl.
lumivane_add_test(NAME e2e_convert_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e_convert_test.cpp
  LIBS lumivane_settings lumivane_common pm)
target_include_directories(e2e_convert_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform ${CMAKE_SOURCE_DIR}/tests/browsers)
add_dependencies(e2e_convert_test lumivane pmctl pellimar)
