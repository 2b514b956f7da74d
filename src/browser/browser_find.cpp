#include "browser_find.h"

#include <cstring>
#include <memory>
#include <new>

#include "browser_profile.h"
#include "files.h"
#include "pmwin.h"
#include "program_paths.h"
#include "program_state.h"
#include "text.h"
#include "url_field.h"

HWND FindBrowser(ULONG startIfMissing, const char* url) {
  char tasklist[sizeof(BrowserProfile::TasklistStr)];
  CopyText(tasklist, sizeof tasklist, ActiveProfile().TasklistStr);

  HWND found = 0;
  ULONG count = WinQuerySwitchList(0, nullptr, 0);
  if (count > 0) {
    // Room for one spare entry: the list may grow between the two calls.
    size_t bytes = sizeof(SWBLOCK) + count * sizeof(SWENTRY);
    std::unique_ptr<unsigned char[]> memory(new (std::nothrow) unsigned char[bytes]());
    if (memory) {
      auto* block = reinterpret_cast<PSWBLOCK>(memory.get());
      ULONG filled = WinQuerySwitchList(0, block, static_cast<ULONG>(bytes));
      if (filled > count + 1) filled = count + 1;
      for (ULONG i = 0; i < filled && !found; ++i) {
        SWCNTRL& entry = block->aswentry[i].swctl;
        entry.szSwtitle[sizeof entry.szSwtitle - 1] = '\0';
        if (!StartsWithNoCase(entry.szSwtitle, tasklist)) continue;
        if (FindUrlField(entry.hwnd)) found = entry.hwnd;
      }
    }
  }

  if (!found && startIfMissing == 1 && BrowserStartThreadId == 0) StartBrowserThread(url ? url : "");
  if (found && MainClientWindow.load()) ChangeToDirectory(ProgramDir);
  return found;
}

void AutoStartBrowser() {
  if (ActiveProfile().AutoLoad) StartBrowserThread("");
}
