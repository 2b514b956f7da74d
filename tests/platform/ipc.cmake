# Tests of the windows of other processes and of starting programs.
lumivane_add_test(NAME ipc_transport_test SOURCES ipc_transport_test.cpp LIBS pm)
target_include_directories(ipc_transport_test PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/ipc)

# A program for DosStartSession to start: writes the arguments it got, one per
# line, to the file named first; with --wait it writes its pid and waits.
add_executable(ipc_session_probe ipc_session_probe.cpp)
lumivane_add_test(NAME ipc_session_test SOURCES ipc_session_test.cpp LIBS pm_system)
target_include_directories(ipc_session_test PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/ipc)
target_compile_definitions(ipc_session_test PRIVATE SESSION_PROBE="$<TARGET_FILE:ipc_session_probe>")
add_dependencies(ipc_session_test ipc_session_probe)

# Another process with windows, started by the tests that drive it.
add_executable(ipc_window_peer ipc_window_peer.cpp)
target_link_libraries(ipc_window_peer PRIVATE pm)
lumivane_add_test(NAME ipc_windows_test SOURCES ipc_windows_test.cpp LIBS pm)
target_include_directories(ipc_windows_test PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/ipc)
target_compile_definitions(ipc_windows_test PRIVATE WINDOW_PEER="$<TARGET_FILE:ipc_window_peer>")
add_dependencies(ipc_windows_test ipc_window_peer)
