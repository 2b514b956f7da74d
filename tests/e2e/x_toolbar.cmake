# The floating toolbar on a private X display (label x11): above the browser, its
# dialogs centred on it, Hide toolbar and a second start of the program.
lumivane_add_test(NAME x_toolbar_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x_toolbar_test.cpp
  LIBS x_desktop lumivane_settings lumivane_common pm LABELS x11)
target_include_directories(x_toolbar_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/browsers)
add_dependencies(x_toolbar_test lumivane pmctl netscape_exe explore_exe)
