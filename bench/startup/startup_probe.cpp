// One start of the program as its executable starts, run by startup_bench:
//   startup_probe DIRECTORY
// runs the program from DIRECTORY/lumivane (start-up, browser search, main window,
// message loop). Once its toolbar has painted, it prints "visible" (and says on
// stderr when no browser was found) and closes the main window as the user would,
// and the program ends the way it always does.
#include <cstdio>
#include <string>

#include "main_window.h"
#include "program_state.h"
#include "run_program.h"

namespace {

// Posted to the toolbar after its first paint, so that the paint of its
// controls, which follows in the same pass, is done when it arrives.
constexpr ULONG kToolbarPainted = WM_USER + 0x7A00;
PFNWP toolbarProc = nullptr;
bool painted = false;

MRESULT WatchToolbar(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == kToolbarPainted) {
    if (!BrowserFrame) std::fprintf(stderr, "startup_probe: no browser was found\n");
    std::printf("%s\n", WinIsWindowVisible(hwnd) ? "visible" : "hidden");
    std::fflush(stdout);
    WinPostMsg(MainClientWindow, WM_CLOSE, MPVOID, MPVOID);
    return 0;
  }
  const MRESULT result = toolbarProc(hwnd, msg, mp1, mp2);
  if (msg == WM_PAINT && !painted) {
    painted = true;
    WinPostMsg(hwnd, kToolbarPainted, MPVOID, MPVOID);
  }
  return result;
}

void WatchForToolbar(HWND) { toolbarProc = WinSubclassWindow(ToolbarDialog, WatchToolbar); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: startup_probe DIRECTORY\n");
    return 2;
  }
  std::string executable = std::string(argv[1]) + "/lumivane";
  char* programArgv[] = {executable.data(), nullptr};
  return RunProgram(executable.c_str(), 1, programArgv, WatchForToolbar);
}
