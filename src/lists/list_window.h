// The URL list windows: the jump list window (class "JumpWindow", at most one,
// showing MAINLOG.FIL) and log windows (class "LogWindow", one per monthly log or
// archive search result). One window procedure serves both. The significant sites
// window shares DrawRecordIcon (here) and OpenUrlInBrowser (list_commands.h).
#pragma once

#include <atomic>

#include "pmwin.h"
#include "program_state.h"
#include "url_record.h"

// Resource ids of the list windows: menus, accelerator tables and frame icons.
constexpr ULONG kJumpListResources = 159;
constexpr ULONG kLogWindowResources = 160;
// Children of a list window's client.
constexpr ULONG kListContainer = 151;
constexpr ULONG kListStatus = 153;
constexpr ULONG kListRightStatus = 154;
// Record icons of the jump list and of log windows.
constexpr ULONG kJumpRecordIcon = 800;
constexpr ULONG kLogRecordIcon = 801;

// What the window's worker slot runs.
enum class ListWorker : ULONG { None, Load, Delete };

// The per-window state, in the client's first window word. Created on the window's
// thread; the worker and CacheUp slots are read by the window's own threads.
struct ListWindowState {
  std::atomic<TID> workerThread{0};       // the running load or delete thread
  std::atomic<ListWorker> workerKind{ListWorker::None};
  char filePath[251] = "";                // set by the load thread
  HWND findDialog = 0;
  WindowSlot cacheUpWindow{0};            // kept current by the agent library
  std::atomic<TID> cacheUpThread{0};
  ULONG isJumpList = 0;
  ULONG reloadPending = 0;                // a record arrived while a worker ran
};

// The record of a list window: a container record with the texts of one page.
static_assert(sizeof(UrlRecord) - sizeof(RECORDCORE) < 2048, "a list record stays small");

// The jump list and log window titles.
extern const char kJumpListTitle[];
// The log window's title for the file at path: "Lumivane Log File [NAME]", or
// "Lumivane Archive Search Results" for a search result ($...), at most 100
// characters.
void LogWindowTitle(const char* path, char* title, size_t size);

// The list windows' pointers (record icons, drag images), each loaded once for
// the program's run.
HPOINTER ListPointer(ULONG id);

// Registers the list windows' menus, accelerator tables, find dialog and pointers.
void RegisterListResources();
// Where the main window keeps the jump list frame; the recorder's records and the
// window's end go through it.
void SetJumpListSlot(WindowSlot* slot);

// Opens the jump list window or brings it forward unchanged; returns its frame.
HWND OpenJumpList();
// Opens a new log window on the file at path; returns its frame (0 on failure).
HWND OpenLogWindow(const char* path);

// The window state of a list window's client, 0 when it has none.
ListWindowState* ListState(HWND client);

// Sorts a list container by a sort order 0 to 7 and selects its first record; any
// other order sorts nothing.
void SortList(HWND container, LONG order);
// Builds the six columns for the current view, the split bar and the details view.
void SetUpColumns(HWND container);
// Removes and frees all records and columns.
void ClearList(HWND container);
// Draws the icon column for WM_DRAWITEM of a container; TRUE when it drew.
BOOL DrawRecordIcon(POWNERITEM item, HWND container);

// The children every list window's client has (the significant sites window's
// too): container 151 and the status texts 153 and 154 in "8.Helv"; their layout
// (the texts one scroll bar high along the bottom, 154 five times that wide at the
// right); the client painted pale grey around them.
void CreateListChildren(HWND client);
void LayoutListChildren(HWND client, LONG cx, LONG cy);
void PaintListClient(HWND client);
// Details view with column titles and 18 by 18 icons, arranged and redrawn.
void SetDetailsView(HWND container);
// Tells the bookmark-folder library that the window's records were loaded,
// added or removed (it shows their number in the right-hand status field).
void ListWindowChanged(HWND client);

// Program-wide sort order and view of the list windows, as read from the profile.
extern std::atomic<SHORT> JumpSort;
extern std::atomic<SHORT> JumpView;

// The list window procedure and the help it shows (installed by the shell).
MRESULT EXPENTRY ListWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void SetListHelp(void (*showContents)(), void (*showPanel)(ULONG panel));

// Starts the window's load (of its file) or delete thread into its worker slot,
// on the window's thread; 0 while another worker runs.
TID StartListWorker(HWND client, ListWorker kind);
// Help for the window's commands 295 (contents) and 293 (panel 400).
void ShowListHelp(bool contents);
