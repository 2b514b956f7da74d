#include "converter_folder.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "clock.h"
#include "companion_loader.h"
#include "message.h"
#include "pmdos.h"
#include "program_paths.h"
#include "text.h"

namespace {

WindowSlot* folderListSlot = nullptr;

}  // namespace

bool DirectoryExists(const char* path) {
  HDIR dir = HDIR_CREATE;
  FILEFINDBUF3 found;
  ULONG count = 1;
  if (DosFindFirst(path, &dir, MUST_HAVE_DIRECTORY | FILE_DIRECTORY, &found, sizeof found, &count, FIL_STANDARD) != 0)
    return false;
  DosFindClose(dir);
  return true;
}

void SetConverterFolderListSlot(WindowSlot* folderList) { folderListSlot = folderList; }

void TellFolderListChanged() {
  if (HWND frame = folderListSlot ? folderListSlot->load() : NULLHANDLE)
    WinSendMsg(WinWindowFromID(frame, FID_CLIENT), pellimar::kFoldersChangedMessage, MPVOID, MPVOID);
}

ULONG MakeConverterFolder(HWND owner, char* path, const char* name, const char* question, const char* folderTitle) {
  // A books directory too long for the path leaves no folder to make.
  if (std::snprintf(path, kConverterPathSize, "%s/%s", BooksDir, name) >= static_cast<int>(kConverterPathSize)) {
    path[0] = '\0';
    return 0;
  }
  if (DirectoryExists(path)) {
    char text[kConverterPathSize + 200];
    std::snprintf(text, sizeof text, question, path);
    switch (WinMessageBox(HWND_DESKTOP, owner, text, "", 0, MB_YESNOCANCEL | MB_QUERY)) {
      case MBID_NO:
        return 1;
      case MBID_YES:
        break;
      default:  // Cancel, or the box closed
        path[0] = '\0';
        return 1;
    }
  }
  const size_t length = std::strlen(path);
  for (int t = 0; t < 100; ++t) {
    if (t > 0 && length >= 2) std::snprintf(path + length - 2, 3, "%02d", t);
    if (DosCreateDir(path, nullptr) != 0) continue;
    std::string title = folderTitle;
    if (t > 0) title += std::string(" - ") + (std::strrchr(path, '/') + 1);
    if (auto initFolder = FindCompanionEntry(pellimar::InitBookmarkFolder, owner)) initFolder(path, title.c_str());
    return 1;
  }
  path[0] = '\0';
  return 0;
}

void SplitFolderPath(const char* path, char* directory, size_t directorySize, char* folder, size_t folderSize) {
  const LONG cut = FindLastChar('/', path);
  if (cut < 0) {
    CopyText(directory, directorySize, "");
    CopyText(folder, folderSize, path);
    return;
  }
  CopyText(directory, directorySize, path, static_cast<size_t>(cut));
  CopyText(folder, folderSize, path + cut + 1);
}

void ConversionMoment(char* date, char* time) {
  const std::tm now = QueryLocalTime();
  std::snprintf(date, 6, "%02u/%02u", static_cast<unsigned>(now.tm_mon + 1) % 100u,
                static_cast<unsigned>(now.tm_mday) % 100u);
  std::snprintf(time, 8, "%02u:%02u", static_cast<unsigned>(now.tm_hour) % 100u,
                static_cast<unsigned>(now.tm_min) % 100u);
  FormatTime12(time);
}
