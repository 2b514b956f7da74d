#include "folder_commands.h"

#include <cstring>

#include "browser_find.h"
#include "companion_loader.h"
#include "current_page.h"
#include "main_window.h"
#include "message.h"
#include "command_line.h"
#include "program_paths.h"
#include "program_state.h"
#include "url_field.h"

namespace {

// The folder request with the program's paths, this window and the slots.
FolderRequest MakeFolderRequest(HWND hwnd) {
  FolderRequest request{};
  CopyField(request.profilePath, ProfilePath);
  CopyField(request.programDir, ProgramDir);
  CopyField(request.folderDir, BooksDir);
  CopyField(request.booksDir, BooksDir);
  CopyField(request.agentDir, AgentDir);
  CopyField(request.cacheDir, CacheDir);
  CopyField(request.logDir, LogDir);
  request.owner = hwnd;
  request.mainWindow = hwnd;
  request.agentSlot = &AgentWindow;
  request.nicknameListSlot = &NicknameListFrame;
  request.folderListSlot = &FolderListFrame;
  return request;
}

}  // namespace

std::string MakeBookmarkName(const UrlTexts& page) {
  const size_t titleLength = strnlen(page.title, sizeof page.title);
  if (titleLength >= 100) return std::string(page.title, 100);
  std::string name = std::string(page.title, titleLength) + " \x04 " + page.url;
  return name.substr(0, 100);
}

void BookmarkCurrentPage(HWND hwnd) {
  UrlTexts page = GetCurrentPage();
  BrowserFrame = FindBrowser(0, "");
  if (const HWND browser = BrowserFrame) {
    if (ReadBrowserUrl(browser, page.url, sizeof page.url)) ReadPageTitle(browser, page.title, sizeof page.title);
    SetCurrentPage(page);
  }
  if (page.title[0] == '\0') {
    ShowMessage(hwnd, MB_OK | MB_INFORMATION, "No URL was found loaded in the web browser.");
    return;
  }
  const std::string name = MakeBookmarkName(page);
  FolderRequest request = MakeFolderRequest(hwnd);
  auto choose = FindCompanionEntry(pellimar::ChooseBookmarkFolder, hwnd);
  if (!choose || !choose(&request, name.c_str())) return;
  auto add = FindCompanionEntry(pellimar::AddBookmark, hwnd);
  if (!add || !add(hwnd, page.title, page.url, page.date, page.time, request.folderDir, request.folderName)) return;
  if (const HWND list = FolderListFrame)
    WinSendMsg(WinWindowFromID(list, FID_CLIENT), pellimar::kFolderChangedMessage, MPFROMP(request.folderDir),
               MPFROMP(request.folderName));
}

void ShowFolderList(HWND hwnd) {
  if (FolderListFrame) {
    BringWindowForward(FolderListFrame);
    return;
  }
  FolderRequest request = MakeFolderRequest(hwnd);
  if (auto open = FindCompanionEntry(pellimar::OpenFolderList, hwnd)) FolderListFrame = open(&request);
}

void ShowNicknameList(HWND hwnd) {
  if (NicknameListFrame) {
    BringWindowForward(NicknameListFrame);
    return;
  }
  NicknameListRequest request{};
  CopyField(request.profilePath, ProfilePath);
  CopyField(request.programDir, ProgramDir);
  CopyField(request.logDir, LogDir);
  CopyField(request.cacheDir, CacheDir);
  CopyField(request.agentDir, AgentDir);
  request.mainWindow = hwnd;
  request.agentSlot = &AgentWindow;
  request.nicknameListSlot = &NicknameListFrame;
  if (auto open = FindCompanionEntry(pellimar::OpenNicknameList, hwnd)) NicknameListFrame = open(hwnd, &request);
}

void OpenFolderCommandWindow(HWND hwnd) {
  if (auto open = FindCompanionEntry(pellimar::OpenFolderCommand, hwnd))
    AgentWindow = open(hwnd, ProgramDir, ProfilePath, CommandArgument);
}
