#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "browser_find.h"
#include "browser_profile.h"
#include "files.h"
#include "message.h"
#include "pmwin.h"
#include "program_state.h"
#include "text.h"
#include "thread_params.h"
#include "thread_queue.h"

ThreadSlot BrowserStartThreadId;

namespace {

constexpr ULONG kStartTries = 60;
constexpr size_t kCurrentDirSize = 300;
constexpr size_t kFailedModuleSize = 100;

// The start request of the browser-start thread: the URL to open in its text.
ThreadParams startRequest;

// The URL as one argument of the browser's command line, written so that the
// start splits it back exactly (blanks separate, double quotes group, a backslash
// makes a double quote a character): a double quote gets a backslash before it,
// the backslashes right before a double quote or before the closing quote are
// doubled, and a URL with a blank is wrapped in double quotes. A double quote
// left bare would be dropped or end the quoted stretch early, and the rest of the
// URL would reach the browser changed or as further arguments.
std::string UrlArgument(const char* url) {
  std::string argument;
  size_t backslashes = 0;
  for (const char* p = url; *p; ++p) {
    if (*p == '\\') {
      ++backslashes;
      continue;
    }
    argument.append(*p == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    argument.push_back(*p);
    backslashes = 0;
  }
  const bool quoted = std::strpbrk(url, " \t") != nullptr;
  argument.append(quoted ? 2 * backslashes : backslashes, '\\');
  if (quoted) QuoteText(argument);
  return argument;
}

void BrowserStartThread(ULONG) {
  ThreadSlotRelease release(BrowserStartThreadId);
  ThreadQueue queue;

  char url[sizeof startRequest.text];
  {
    std::lock_guard<std::mutex> lock(BrowserStartThreadId.Lock());
    CopyText(url, sizeof url, startRequest.text);
  }

  char settingsExe[sizeof(BrowserProfile::ExploreExe)] = "";
  std::string parameters;
  if (KnownBrowser()) {
    CopyText(settingsExe, sizeof settingsExe, ActiveProfile().ExploreExe);
    parameters = ActiveProfile().ExploreParms;
  }
  if (url[0]) parameters += " " + UrlArgument(url);

  char current[kCurrentDirSize] = "";
  if (!getcwd(current, sizeof current)) current[0] = '\0';
  char program[sizeof settingsExe];
  CopyText(program, sizeof program, settingsExe);
  if (!FindProgramFile(program, program, current)) {
    ShowError("Web browser program (%s) was not found.  Please check your settings and try again.", settingsExe);
    return;
  }

  if (!StartBrowserSession(program, parameters.c_str())) return;
  for (ULONG tries = 0; tries < kStartTries; ++tries) {
    HWND frame = FindBrowser(0, "");
    BrowserFrame.store(frame);
    if (frame) break;
    DosSleep(1000);
  }
}

}  // namespace

TID StartBrowserThread(const char* url) {
  return BrowserStartThreadId.Start(BrowserStartThread, [url] {
    std::memset(&startRequest, 0, sizeof startRequest);
    startRequest.size = sizeof startRequest;
    CopyText(startRequest.text, sizeof startRequest.text, url);
  });
}

ULONG StartBrowserSession(const char* program, const char* parameters) {
  char programName[CCHMAXPATH];
  CopyText(programName, sizeof programName, program);
  std::string inputs(parameters);
  char failedModule[kFailedModuleSize] = "";

  STARTDATA data;
  std::memset(&data, 0, sizeof data);
  // The size of this layout; the 32-bit original, with 4-byte addresses, had 60.
  data.Length = sizeof data;
  data.Related = ActiveProfile().AutoLoad == 1 ? SSF_RELATED_CHILD : SSF_RELATED_INDEPENDENT;
  data.FgBg = SSF_FGBG_FORE;
  data.TraceOpt = SSF_TRACEOPT_NONE;
  data.PgmName = programName;
  data.PgmInputs = reinterpret_cast<PBYTE>(inputs.data());
  data.InheritOpt = SSF_INHERTOPT_SHELL;
  data.SessionType = SSF_TYPE_DEFAULT;
  data.PgmControl = SSF_CONTROL_VISIBLE;
  data.InitXPos = 100;
  data.InitYPos = 100;
  data.InitXSize = 400;
  data.InitYSize = 200;
  data.ObjectBuffer = failedModule;
  data.ObjectBuffLen = sizeof failedModule;
  ULONG session = 0;
  PID pid = 0;
  return DosStartSession(&data, &session, &pid) == NO_ERROR ? 1 : 0;
}

void QuoteText(std::string& text) { text = '"' + text + '"'; }
