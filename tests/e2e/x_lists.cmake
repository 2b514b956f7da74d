# The jump list window on a private X display (label x11): Enter on a record, the
# popup menu, records dragged to a plain Qt program, and a bookmark dragged onto a
# folder of the folder window.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(x_drop_target ${CMAKE_CURRENT_SOURCE_DIR}/x_drop_target.cpp)
target_link_libraries(x_drop_target PRIVATE Qt6::Widgets)
lumivane_add_test(NAME x_lists_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x_lists_test.cpp
  LIBS x_desktop lumivane_settings lumivane_common pm LABELS x11)
target_include_directories(x_lists_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/browsers)
target_compile_definitions(x_lists_test PRIVATE DROP_TARGET="$<TARGET_FILE:x_drop_target>")
add_dependencies(x_lists_test lumivane pmctl netscape_exe pellimar x_drop_target)
