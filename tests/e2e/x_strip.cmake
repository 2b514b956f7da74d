# The toolbar's description strip on a private X display (label x11): a real pointer
# over a button names it, in both forms, at 100 % and at 200 %.
lumivane_add_test(NAME x_strip_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x_strip_test.cpp
  LIBS x_desktop lumivane_settings lumivane_common pm LABELS x11)
target_include_directories(x_strip_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/browsers)
add_dependencies(x_strip_test lumivane pmctl)
