#include "startup.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cache_cleanup.h"
#include "command_line.h"
#include "current_page.h"
#include "end_signals.h"
#include "message.h"
#include "pmdos.h"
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

constexpr size_t kRangesShown = 10;

// The numbers of the unread lines in plain words: "7", "3 and 7",
// "3, 5 to 9 and 12", with "and 40 more lines" for those not named.
std::string DescribeLineNumbers(const UnreadLines& lines) {
  std::vector<std::string> parts;
  ULONG named = 0;
  ULONG known = lines.count < kUnreadLinesKept ? lines.count : kUnreadLinesKept;
  for (ULONG i = 0; i < known && parts.size() < kRangesShown;) {
    ULONG last = i;
    while (last + 1 < known && lines.first[last + 1] == lines.first[last] + 1) ++last;
    parts.push_back(std::to_string(lines.first[i]));
    if (last > i) parts.back() += " to " + std::to_string(lines.first[last]);
    named += last - i + 1;
    i = last + 1;
  }
  if (lines.count > named) parts.push_back(std::to_string(lines.count - named) + " more lines");
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

// Lines of the profile that could not be read are named once, at start-up; they
// are kept in the file, so the note comes back until they are mended.
void ReportUnreadProfileLines() {
  if (UnreadProfileLines.count == 0) return;
  std::string numbers = DescribeLineNumbers(UnreadProfileLines);
  if (UnreadProfileLines.count == 1) {
    ShowMessage(HWND_DESKTOP, MB_OK | MB_INFORMATION,
                "Lumivane could not read line %s of %s.  The line is kept in the file as it is, and a setting "
                "on it takes its default value.",
                numbers.c_str(), ProfilePath);
  } else {
    ShowMessage(HWND_DESKTOP, MB_OK | MB_INFORMATION,
                "Lumivane could not read lines %s of %s.  The lines are kept in the file as they are, and the "
                "settings on them take their default values.",
                numbers.c_str(), ProfilePath);
  }
}

// A run that stops during start-up gives its queue back.
void StopStartUp() {
  DirectEndSignalsTo(NULLHANDLE);
  WinDestroyMsgQueue(mainQueue);
  WinTerminate(MainAnchorBlock);
}

}  // namespace

void CreateProgramDirectories() {
  const char* directories[] = {LogDir, BooksDir, CacheDir, FolderCacheDir, AgentDir};
  for (const char* directory : directories) mkdir(directory, 0777);
}

void DeleteStaleCopies() {
  // Copies beside the log files and the profile that a run ended in the middle of
  // replacing one of them left behind.
  PmDeleteStaleCopies(LogDir, "MAINLOG.FIL");
  PmDeleteStaleCopies(LogDir, "sigsites.tot*");
  const char* profileName = std::strrchr(ProfilePath, '/');
  PmDeleteStaleCopies(ProgramDir, profileName ? profileName + 1 : ProfilePath);
}

ULONG StartProgram(const char* executablePath, int argc, char** argv) {
  RememberStartDirectory();
  MainAnchorBlock = WinInitialize(0);
  mainQueue = WinCreateMsgQueue(MainAnchorBlock, 0);
  // From here on a request to end closes the boxes of start-up and then the
  // program, the orderly way.
  DirectEndSignalsTo(mainQueue);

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
    StopStartUp();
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
      StopStartUp();
      return 0;
    }
  }
  CreateProgramDirectories();
  DeleteStaleCopies();

  std::memset(&ProgramSettings, 0, sizeof ProgramSettings);
  ClearCurrentPage();

  if (!ReadSettings(&ProgramSettings)) {
    ShowMessage(HWND_DESKTOP, MB_OK | MB_ERROR,
                "Lumivane could not open %s and so may not operate properly.  File may be locked by another "
                "application.  ",
                ProfilePath);
  } else {
    ReportUnreadProfileLines();
  }
  StartCacheCleanup(CacheDir);
  UpdateBrowserShortName();
  return 1;
}

void EndProgram() {
  DeleteTempFiles(ProgramDir);
  DeleteTempFiles(LogDir);
  DeleteTempFiles(BooksDir);
  DirectEndSignalsTo(NULLHANDLE);
  WinDestroyMsgQueue(mainQueue);
  WinTerminate(MainAnchorBlock);
}

void ReportNoMainWindow() {
  const char text[] = "Lumivane could not create its main window and cannot run.";
  std::fprintf(stderr, "lumivane: %s\n", text);
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, "", 0, MB_OK | MB_ERROR);
  ExitCode = kExitNoMainWindow;
}

int ExitStatusOf(LONG exitCode) { return exitCode >= 0 && exitCode <= 255 ? static_cast<int>(exitCode) : 255; }
