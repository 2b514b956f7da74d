# The system half of the layer, pm_system: threads, semaphores, files, modules,
# sessions, profiles, sockets and the seam of pmseam.h, without Qt. This folder
# builds it as a shared library; the fuzz project builds it as a static one with
# the fuzzer's flags. Set LUMIVANE_PM_SYSTEM_TYPE (SHARED or STATIC) before.
add_library(pm_headers INTERFACE)
target_include_directories(pm_headers INTERFACE ${CMAKE_CURRENT_LIST_DIR}/include)

add_library(pm_system ${LUMIVANE_PM_SYSTEM_TYPE})
target_link_libraries(pm_system PUBLIC pm_headers Threads::Threads)
set(LUMIVANE_SYSTEM_FAMILIES dos prf net)
foreach(family IN LISTS LUMIVANE_SYSTEM_FAMILIES)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/${family} ${CMAKE_CURRENT_BINARY_DIR}/${family})
  target_link_libraries(pm_system PRIVATE pm_${family})
endforeach()

# Starting programs (DosStartSession, related children) sits in the ipc folder
# beside the windows of other processes, but needs no window.
add_library(pm_session OBJECT ${CMAKE_CURRENT_LIST_DIR}/ipc/cmdline.cpp ${CMAKE_CURRENT_LIST_DIR}/ipc/related_child.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ipc/session.cpp)
target_link_libraries(pm_session PUBLIC pm_headers PRIVATE pm_dos_internal)
target_link_libraries(pm_system PRIVATE pm_session)
