// The commands of a list window: open a record in the browser, save the list as
// text, find, the popup menu, the archive commands, delete and CacheUp, and those
// the companion libraries carry out. Sort and view commands are list_window's.
#pragma once

#include <vector>

#include "list_window.h"

// Sent by the find dialog with the text to find (mp1).
#define UM_FINDTEXT (WM_USER + 361)
// Sent by the CacheUp thread with the path of the URL list file (mp1).
#define UM_STARTCACHEUP (WM_USER + 3949)

constexpr ULONG kFindDialog = 388;
constexpr ULONG kFindEntry = 153;
constexpr ULONG kFindOk = 157;
constexpr ULONG kFindCancel = 158;

// The main window's slots that the libraries' windows keep current: the agent
// window, the nickname list and the folder list.
void SetListWindowSlots(WindowSlot* agent, WindowSlot* nicknameList, WindowSlot* folderList);
// One command of a list window's menu, accelerators or popup menu.
void ListCommand(HWND client, USHORT id);
// WM_CONTROL from the container: Enter, the context menu and the start of a drag.
MRESULT ListContainerNotice(HWND client, USHORT code, PVOID data);
// Searches the container after the selected record (from the first without one)
// and selects the record found, scrolled into view; 1 when found.
ULONG FindInList(HWND container, const char* text);
// Shows the popup menu of a list window at the pointer.
void ShowListPopup(HWND client);
// Loads one URL into the browser on a thread of its own; while one load runs the
// next is refused with a message box owned by owner.
void OpenUrlInBrowser(HWND owner, const char* url);
// The selected records of a container in selection order.
std::vector<UrlRecord*> SelectedRecords(HWND container);
// Ends a running URL load thread (at program end).
void EndUrlLoadThread();
// Selects one record alone (the others lose their selection).
void SelectOnly(HWND container, PRECORDCORE record);
// Search (302 of a list window and of the main window): the archive search's
// results open in a log window; without results the result file goes.
void SearchLogArchive(HWND window);
// Month: a log chosen in the file dialog (from the log directory) opens in a log
// window.
void OpenArchiveMonth(HWND owner);
// Deselects every record of a list container.
void ClearListSelection(HWND container);

// The delete thread (list_remove.cpp) and the CacheUp steps.
TID StartDeleteThread(HWND client);
void StartCacheUp(HWND client, const char* listPath);
