#include "run_program.h"

#include "browser_find.h"
#include "command_line.h"
#include "end_signals.h"
#include "help.h"
#include "main_window.h"
#include "program_resources.h"
#include "program_state.h"
#include "request_threads.h"
#include "startup.h"

int RunProgram(const char* executable, int argc, char** argv, MainWindowCreated created) {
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
    if (created) created(frame);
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
