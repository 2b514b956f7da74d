#include "startup.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "cache_cleanup.h"
#include "command_line.h"
#include "current_page.h"
#include "message.h"
#include "pmwin.h"
#include "program_paths.h"
#include "program_state.h"
#include "settings.h"
#include "single_instance.h"
#include "temp_files.h"

namespace {
HMQ mainQueue;
// How long a second start waits for the first one to bring its toolbar forward.
constexpr ULONG kInstanceWaitMs = 10000;
}

void CreateProgramDirectories() {
  const char* directories[] = {LogDir, BooksDir, CacheDir, FolderCacheDir, AgentDir};
  for (const char* directory : directories) mkdir(directory, 0777);
}

ULONG StartProgram(const char* executablePath, int argc, char** argv) {
  RememberStartDirectory();
  MainAnchorBlock = WinInitialize(0);
  mainQueue = WinCreateMsgQueue(MainAnchorBlock, 0);

  char tooLong[1024];
  if (!SetProgramPaths(executablePath, tooLong, sizeof tooLong)) {
    // Cutting the path would name other files: stop before touching any.
    char text[1200];
    std::snprintf(text, sizeof text,
                  "Lumivane cannot run from this directory: the path %s is longer than 250 characters.  "
                  "Move Lumivane to a directory with a shorter path.",
                  tooLong);
    std::fprintf(stderr, "lumivane: %s\n", text);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, "", 0, MB_OK | MB_ERROR);
    ExitCode = kExitPathTooLong;
    WinDestroyMsgQueue(mainQueue);
    WinTerminate(MainAnchorBlock);
    return 0;
  }
  ReadCommandLine(argc, argv);
  // The browser companion runs once per program directory; the agent and folder
  // commands run beside it.
  if (!OptionIp && !OptionBp && !OptionCi) {
    const InstanceClaim claim = ClaimProgramDirectory(ProgramDir, kInstanceWaitMs);
    if (claim != InstanceClaim::kFirst) {
      if (claim == InstanceClaim::kNoAnswer)
        std::fprintf(stderr, "lumivane: Lumivane runs from %s already and does not answer\n", ProgramDir);
      ExitCode = claim == InstanceClaim::kBroughtForward ? 0 : kExitNoAnswer;
      WinDestroyMsgQueue(mainQueue);
      WinTerminate(MainAnchorBlock);
      return 0;
    }
  }
  CreateProgramDirectories();

  std::memset(&ProgramSettings, 0, sizeof ProgramSettings);
  ClearCurrentPage();

  if (!ReadSettings(&ProgramSettings)) {
    ShowMessage(HWND_DESKTOP, MB_OK | MB_ERROR,
                "Lumivane could not open %s and so may not operate properly.  File may be locked by another "
                "application.  ",
                ProfilePath);
  }
  StartCacheCleanup(CacheDir);
  UpdateBrowserShortName();
  return 1;
}

void EndProgram() {
  DeleteTempFiles(ProgramDir);
  DeleteTempFiles(LogDir);
  DeleteTempFiles(BooksDir);
  WinDestroyMsgQueue(mainQueue);
  WinTerminate(MainAnchorBlock);
}
