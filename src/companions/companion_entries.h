// The entries of the companion libraries, one table per library: the entry's
// number, its name and its function type. The program reaches an entry by number
// only ("PELLIMAR 17" is AddBookmark below); the libraries export entry N as the C
// symbol "PmOrdinal_N" (DosQueryProcAddr looks numbers up that way) and declare it
// with COMPANION_ENTRY, so that a library whose function does not match the table
// does not compile.
//
// Calling an entry from the program (companion_loader.h):
//
//   if (auto addBookmark = FindCompanionEntry(pellimar::AddBookmark, owner))
//     added = addBookmark(owner, title, url, date, time, booksDir, folder);
//
// A library or entry that cannot be found gives a message box naming it, owned by
// `owner`, and a null function: the program goes on without it.
//
// Unless an entry's comment says otherwise, ULONG results are nonzero for success
// and HWND results are the window opened, 0 when none.
#pragma once

#include <cstdio>

#include "companion_records.h"

// The requests of the libraries' windows to the main toolbar window:
#define UM_LOADURL 1459         // mp1: a URL text to load into the browser
#define UM_SHOWBROWSER 1460     // bring the browser forward
#define UM_QUERYBROWSER 1462    // 1 when a browser is there or starting
#define UM_CLOSEWITHCODE 8046   // mp1: the exit code; then the orderly close

enum class Companion { Pellimar, Tavrile, Sorbin, Doventa };

template <typename F>
struct CompanionEntry {
  using Function = F;
  Companion library;
  ULONG number;
  const char* name;
};

namespace pellimar {
// Bookmark folders and nicknames.
// Messages to the client of the folder list frame, sent only while its slot is set:
// UM_FOLDERCHANGED: mp1 the directory, mp2 the folder (after a bookmark command).
inline constexpr ULONG kFolderChangedMessage = 1452;
// UM_FOLDERSCHANGED: a converter added bookmarks.
inline constexpr ULONG kFoldersChangedMessage = 1461;

// 2: the save-file chooser; `path` (251 bytes) names the chosen file.
inline constexpr CompanionEntry<ULONG(HWND owner, char* path)> ChooseSaveFile{Companion::Pellimar, 2, "ChooseSaveFile"};
// 5: the folder chooser showing `prompt` (100 characters); the chosen folder is
// request->folderDir / request->folderName.
inline constexpr CompanionEntry<ULONG(FolderRequest* request, const char* prompt)> ChooseBookmarkFolder{
    Companion::Pellimar, 5, "ChooseBookmarkFolder"};
// 7: the folder command window of the "ci" start-up; kept in the agent slot.
inline constexpr CompanionEntry<HWND(HWND mainWindow, const char* programDir, const char* profilePath,
                                     const char* argument)>
    OpenFolderCommand{Companion::Pellimar, 7, "OpenFolderCommand"};
// 8: `text` onto the clipboard.
inline constexpr CompanionEntry<ULONG(HWND owner, const char* text)> CopyToClipboard{Companion::Pellimar, 8,
                                                                                     "CopyToClipboard"};
// 14: the folder list window (its frame); it keeps request->folderListSlot current.
inline constexpr CompanionEntry<HWND(FolderRequest* request)> OpenFolderList{Companion::Pellimar, 14, "OpenFolderList"};
// 16: a list window's records changed; `client` holds container 151, status line
// 153 and the library's status field 154.
inline constexpr CompanionEntry<ULONG(HWND client)> ListWindowChanged{Companion::Pellimar, 16, "ListWindowChanged"};
// 17: adds a bookmark to folder `folder` (a directory name) in `directory`. Dates
// YYYY/MM/DD or MM/DD, times hh:mmam.
inline constexpr CompanionEntry<ULONG(HWND owner, const char* title, const char* url, const char* date,
                                      const char* time, const char* directory, const char* folder)>
    AddBookmark{Companion::Pellimar, 17, "AddBookmark"};
// 18: makes the new empty directory `directory` a folder titled `title`.
inline constexpr CompanionEntry<ULONG(const char* directory, const char* title)> InitBookmarkFolder{
    Companion::Pellimar, 18, "InitBookmarkFolder"};
// 19: nonzero when `text` is a nickname (without regard to case); its URL is then
// in `result` (801 bytes).
inline constexpr CompanionEntry<ULONG(const char* text, char* result, const char* logDir)> LookUpNickname{
    Companion::Pellimar, 19, "LookUpNickname"};
// 21: the nickname list window; it keeps request->nicknameListSlot current.
inline constexpr CompanionEntry<HWND(HWND mainWindow, NicknameListRequest* request)> OpenNicknameList{
    Companion::Pellimar, 21, "OpenNicknameList"};
// 22: the nickname dialog for the request's title and URL.
inline constexpr CompanionEntry<ULONG(HWND owner, NicknameRequest* request)> CreateNickname{Companion::Pellimar, 22,
                                                                                           "CreateNickname"};
// 23: a key that is larger for a later date and time (the list windows sort by it).
inline constexpr CompanionEntry<ULONG(const char* date, const char* time)> DateTimeKey{Companion::Pellimar, 23,
                                                                                       "DateTimeKey"};
// 25: a page-mining agent of the container's selected records.
inline constexpr CompanionEntry<ULONG(HWND mainWindow, HWND container, AgentRequest* request)> CreateAgentFromList{
    Companion::Pellimar, 25, "CreateAgentFromList"};
}  // namespace pellimar

namespace tavrile {
// Folder icons.
// 1: the folder shows the icon from then on.
inline constexpr CompanionEntry<ULONG(FolderIconRequest* request)> SetFolderIcon{Companion::Tavrile, 1,
                                                                                  "SetFolderIcon"};
}  // namespace tavrile

namespace sorbin {
// Page-mining agents and CacheUp.
// Sent to the client of the open agent window after an agent was made elsewhere;
// mp1 points to the new agent's name, which the window then selects.
inline constexpr ULONG kAgentsChangedMessage = 0x1000 + 3211;  // WM_USER + 3211
// 4: hands the page at request->title / url to the open agent window (result unused).
inline constexpr CompanionEntry<ULONG(HWND agentWindow, AgentRequest* request, ULONG flag)> MinePage{
    Companion::Sorbin, 4, "MinePage"};
// 5: a CacheUp of the URL list file at request->url; kept in the list window's slot.
inline constexpr CompanionEntry<HWND(AgentRequest* request)> StartCacheUp{Companion::Sorbin, 5, "StartCacheUp"};
// 10: clears the container's selection.
inline constexpr CompanionEntry<ULONG(HWND container)> ClearSelection{Companion::Sorbin, 10, "ClearSelection"};
// 18: writes one entry to the CacheUp list file, open for writing.
inline constexpr CompanionEntry<ULONG(std::FILE* listFile, const char* title, const char* url, const char* text1,
                                      const char* text2, ULONG zero)>
    WriteCacheUpEntry{Companion::Sorbin, 18, "WriteCacheUpEntry"};
// 19: the agent window; kept in the agent slot.
inline constexpr CompanionEntry<HWND(AgentRequest* request)> OpenAgentWindow{Companion::Sorbin, 19, "OpenAgentWindow"};
// 20: nonzero lets start-up open the agent window for the argument.
inline constexpr CompanionEntry<ULONG(const char* argument, const char* agentDir)> CheckAgentArgument{
    Companion::Sorbin, 20, "CheckAgentArgument"};
}  // namespace sorbin

namespace doventa {
// Search of the archived logs.
// 1: nonzero when the result file (existing and empty at the call) holds log lines.
inline constexpr CompanionEntry<ULONG(SearchRequest* request)> SearchLogs{Companion::Doventa, 1, "SearchLogs"};
}  // namespace doventa

// In a library: declares entry `number` as the table's `entry` and exports it.
// The definition follows with the same C name and exactly the table's parameters:
//
//   COMPANION_ENTRY(17, pellimar::AddBookmark)
//   ULONG PmOrdinal_17(HWND owner, const char* title, ...) { ... }
#define COMPANION_ENTRY(ordinal, entry)                                           \
  static_assert((entry).number == (ordinal), "the entry's number is the table's"); \
  extern "C" __attribute__((visibility("default"))) decltype(entry)::Function PmOrdinal_##ordinal;
