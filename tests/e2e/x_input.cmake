# Real keys and clicks on a private X display (label x11): the program and the
# stand-in browsers as a person uses them.
lumivane_add_test(NAME x_input_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x_input_test.cpp
  LIBS x_desktop lumivane_settings lumivane_common pm LABELS x11)
target_include_directories(x_input_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/browsers)
add_dependencies(x_input_test lumivane pmctl netscape_exe explore_exe)
