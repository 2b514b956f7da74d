// Lumivane: the browser companion's entry.
#include <cstdio>

#include "browser_find.h"
#include "command_line.h"
#include "end_signals.h"
#include "help.h"
#include "main_window.h"
#include "program_paths.h"
#include "program_resources.h"
#include "program_state.h"
#include "request_threads.h"
#include "startup.h"

int main(int argc, char** argv) {
  char executable[4096];
  if (!QueryExecutablePath(argc > 0 ? argv[0] : nullptr, executable, sizeof executable)) {
    std::fprintf(stderr, "lumivane: the path of the program cannot be found\n");
    return kExitPathTooLong;
  }
  InstallEndSignals();
  if (!StartProgram(executable, argc, argv)) {
    RemoveEndSignals();
    return ExitStatusOf(ExitCode);
  }

  BrowserFrame = FindBrowser(0, "");
  if (!BrowserFrame && !OptionIp && !OptionBp && !OptionCi) AutoStartBrowser();
  RegisterProgramResources();
  const HWND frame = CreateMainWindow(MainAnchorBlock);
  BrowserFrame = FindBrowser(0, "");
  if (frame) {
    RunMessageLoop(MainAnchorBlock, MainClientWindow);
    DestroyHelp(frame);
    WinDestroyWindow(frame);
  } else {
    ReportNoMainWindow();
  }
  // Page information requests stopped by the closing windows end before the
  // process takes down its state.
  EndRequestThreads(kRequestThreadsEndMs);
  RemoveEndSignals();
  EndProgram();
  return ExitStatusOf(ExitCode);
}
