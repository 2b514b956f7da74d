# The browser link against the stand-in browsers, alone and inside the program.
foreach(name e2e_monitor_browser_test e2e_monitor_program_test)
  lumivane_add_test(NAME ${name} SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp
    LIBS lumivane_browser lumivane_logs lumivane_settings lumivane_common pm)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform ${CMAKE_SOURCE_DIR}/tests/browsers)
  add_dependencies(${name} lumivane pmctl netscape_exe explore_exe)
endforeach()
