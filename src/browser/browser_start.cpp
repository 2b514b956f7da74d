#include <unistd.h>

#include <cstdio>
#include <cstring>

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

// A double quote inside the URL would end the quoted parameter early and let the
// rest of the URL become further arguments of the browser; as %22 it stays part
// of the one address, with the same meaning.
void EscapeQuotes(char* url, size_t size) {
  char escaped[kQuotedTextSize];
  size_t out = 0;
  for (const char* p = url; *p && out + 1 < sizeof escaped; ++p) {
    if (*p == '"') {
      if (out + 4 > sizeof escaped) break;
      std::memcpy(escaped + out, "%22", 3);
      out += 3;
    } else {
      escaped[out++] = *p;
    }
  }
  escaped[out] = '\0';
  CopyText(url, size, escaped);
}

void BrowserStartThread(ULONG) {
  ThreadSlotRelease release(BrowserStartThreadId);
  ThreadQueue queue;

  char url[kQuotedTextSize];
  {
    std::lock_guard<std::mutex> lock(BrowserStartThreadId.Lock());
    CopyText(url, sizeof url, startRequest.text);
  }

  char settingsExe[sizeof(BrowserProfile::ExploreExe)] = "";
  char parameters[sizeof(BrowserProfile::ExploreParms) + kQuotedTextSize + 1] = "";
  if (KnownBrowser()) {
    CopyText(settingsExe, sizeof settingsExe, ActiveProfile().ExploreExe);
    CopyText(parameters, sizeof parameters, ActiveProfile().ExploreParms);
  }

  if (std::strchr(url, ' ')) {
    EscapeQuotes(url, sizeof url - 2);
    QuoteText(url);
  }
  if (url[0]) {
    size_t length = std::strlen(parameters);
    std::snprintf(parameters + length, sizeof parameters - length, " %s", url);
  }

  char current[kCurrentDirSize] = "";
  if (!getcwd(current, sizeof current)) current[0] = '\0';
  char program[sizeof settingsExe];
  CopyText(program, sizeof program, settingsExe);
  if (!FindProgramFile(program, program, current)) {
    ShowError("Web browser program (%s) was not found.  Please check your settings and try again.", settingsExe);
    return;
  }

  if (!StartBrowserSession(program, parameters)) return;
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
  char inputs[sizeof(BrowserProfile::ExploreParms) + kQuotedTextSize + 1];
  CopyText(inputs, sizeof inputs, parameters);
  char failedModule[kFailedModuleSize] = "";

  STARTDATA data;
  std::memset(&data, 0, sizeof data);
  // The size of this layout; the 32-bit original, with 4-byte addresses, had 60.
  data.Length = sizeof data;
  data.Related = ActiveProfile().AutoLoad == 1 ? SSF_RELATED_CHILD : SSF_RELATED_INDEPENDENT;
  data.FgBg = SSF_FGBG_FORE;
  data.TraceOpt = SSF_TRACEOPT_NONE;
  data.PgmName = programName;
  data.PgmInputs = reinterpret_cast<PBYTE>(inputs);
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

void QuoteText(char* text) {
  char quoted[kQuotedTextSize];
  std::snprintf(quoted, sizeof quoted, "\"%s\"", text);
  CopyText(text, kQuotedTextSize, quoted);
}
