// Lumivane: the browser companion's entry.
#include <cstdio>

#include "program_paths.h"
#include "program_state.h"
#include "startup.h"

int main(int argc, char** argv) {
  char executable[4096];
  if (!QueryExecutablePath(argc > 0 ? argv[0] : nullptr, executable, sizeof executable)) {
    std::fprintf(stderr, "lumivane: the path of the program cannot be found\n");
    return kExitPathTooLong;
  }
  if (!StartProgram(executable, argc, argv)) return ExitCode;

  // Between start-up and the end: the browser search (FindBrowser, and
  // AutoStartBrowser when no option flag is set), the main window (class
  // "MainWindow", frame "Quorrin Lumivane") and its message loop. Without them the
  // run ends here, as after the main window's orderly close.

  EndProgram();
  return ExitCode;
}
