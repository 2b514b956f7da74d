#include "quick_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "companion_loader.h"
#include "converter_folder.h"
#include "message.h"
#include "navigator_bookmarks.h"
#include "pmdos.h"
#include "text.h"
#include "thread_queue.h"
#include "thread_start.h"

ThreadSlot QuickListThreadId;

namespace {

// The thread's owner window, filled under the slot's lock before the thread starts.
HWND quickListOwner = NULLHANDLE;

void QuickListThread(ULONG) {
  ThreadSlotRelease release(QuickListThreadId);
  HWND owner;
  {
    std::lock_guard<std::mutex> lock(QuickListThreadId.Lock());
    owner = quickListOwner;
  }
  ThreadQueue queue;
  char path[kConverterPathSize];
  if (MakeConverterFolder(owner, path,
                          "quicklst", "A folder was found at (%s).\n\nWould you like to create a new quick list folder?",
                          "WebExplorer Quick List Items") &&
      path[0])
    ConvertQuickList(owner, path);
}

}  // namespace

ULONG ConvertQuickList(HWND owner, const char* path) {
  char directory[kConverterPathSize], folder[kConverterPathSize];
  SplitFolderPath(path, directory, sizeof directory, folder, sizeof folder);
  const char* etc = std::getenv("ETC");
  if (!etc) return 0;
  char source[kConverterPathSize];
  // A directory too long for the path would name another file when cut.
  if (std::snprintf(source, sizeof source, "%s/explore.ini", etc) >= static_cast<int>(sizeof source)) return 0;
  char date[6], time[8];
  ConversionMoment(date, time);
  int added = 0;
  auto addBookmark = FindCompanionEntry(pellimar::AddBookmark, owner);
  if (!addBookmark) return 0;
  ReadQuickList(source, [&](const QuickListItem& item) {
    if (addBookmark(owner, item.title.c_str(), item.url.c_str(), date, time, directory, folder)) ++added;
  });
  if (added == 0) return 0;
  TellFolderListChanged();
  WinAlarm(HWND_DESKTOP, WA_NOTE);
  if (added == 1)
    ShowMessage(owner, MB_OK | MB_INFORMATION, "[1] quicklist item was converted successfully.");
  else
    ShowMessage(owner, MB_OK | MB_INFORMATION, "[%d] quicklist items were converted successfully.", added);
  return 1;
}

TID StartQuickListConversion(HWND owner) {
  // One conversion at a time: a second command while the first asks its question
  // or converts would only make a second folder of the same items.
  return QuickListThreadId.Start(QuickListThread, [owner] { quickListOwner = owner; });
}
