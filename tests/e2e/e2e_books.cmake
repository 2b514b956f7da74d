# Bookmark folders and nicknames inside the running program, with a stand-in
# browser, driven with pmctl; the "ci" start-up.
lumivane_add_test(NAME e2e_books_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e_books_test.cpp
  LIBS lumivane_settings lumivane_common pm)
target_include_directories(e2e_books_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform ${CMAKE_SOURCE_DIR}/tests/browsers)
add_dependencies(e2e_books_test lumivane pmctl netscape_exe pellimar tavrile)

# The export read back by headless Chromium.
lumivane_add_test(NAME e2e_export_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e_export_test.cpp LIBS pellimar_core)
