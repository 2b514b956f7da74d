// One start-up, timed from outside by startup_bench: "toolbar" starts Lumivane the
// way its main does (paths, settings, cache clean-up, command line, main window)
// in the program directory given; "bare" shows one empty frame window of the layer,
// the least a windowed program does. Each prints "visible" once its window is shown
// and the messages of showing it have been handled, and ends.
#include <cstdio>
#include <cstring>
#include <string>

#include "main_window.h"
#include "program_resources.h"
#include "program_state.h"
#include "startup.h"

namespace {

void DrainQueue(HAB hab) {
  QMSG qmsg;
  while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
}

void SayVisible(HWND frame) {
  std::printf("%s\n", WinIsWindowVisible(frame) ? "visible" : "hidden");
  std::fflush(stdout);
}

int StartToolbar(const char* programDirectory) {
  std::string executable = std::string(programDirectory) + "/lumivane";
  char* argv[] = {executable.data(), nullptr};
  if (!StartProgram(executable.c_str(), 1, argv)) return 1;
  RegisterProgramResources();
  HWND frame = CreateMainWindow(MainAnchorBlock);
  DrainQueue(MainAnchorBlock);
  SayVisible(frame);
  return 0;
}

int StartBare() {
  HAB hab = WinInitialize(0);
  WinCreateMsgQueue(hab, 0);
  ULONG flags = FCF_DLGBORDER | FCF_TASKLIST;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "Bare", 0, NULLHANDLE, 0, &client);
  WinSetWindowPos(frame, HWND_TOP, 100, 100, 330, 60, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  DrainQueue(hab);
  SayVisible(frame);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "toolbar") == 0) return StartToolbar(argv[2]);
  if (argc >= 2 && std::strcmp(argv[1], "bare") == 0) return StartBare();
  std::fprintf(stderr, "usage: startup_probe toolbar DIRECTORY | bare\n");
  return 2;
}
