// The main toolbar window: the client of class "MainWindow" inside the frame that
// start-up creates, covered by the toolbar dialog. It dispatches every command of
// the toolbar, its menus and accelerator table 150, keeps the slots of the
// program's other windows, accepts the companion libraries' four requests, and on
// WM_CLOSE saves its state and ends the message loop.
#pragma once

#include "companion_entries.h"  // the requests of the companion libraries' windows (UM_LOADURL ...)
#include "pmwin.h"
#include "program_state.h"

// Window slots: 0 while the window is not open. The libraries are handed the
// address of a slot and keep it current themselves.
extern WindowSlot ToolbarDialog;
extern WindowSlot JumpListFrame;
extern WindowSlot FolderListFrame;
extern WindowSlot NicknameListFrame;
extern WindowSlot SigSitesFrame;
extern WindowSlot AgentWindow;
extern WindowSlot UrlEditorWindow;
extern WindowSlot PageInfoWindow;

// The display style (0 horizontal, 1 vertical) and whether the web page
// information window was open at the last close.
extern SHORT DisplayStyle;
extern LONG PageInfoWasOpen;

MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Start-up steps of the main window: registers "MainWindow" and creates the frame
// hidden (it shows itself while its client handles WM_CREATE). Returns the frame;
// the client goes into MainClientWindow.
HWND CreateMainWindow(HAB hab);

// The message loop: ends on a WM_QUIT addressed to the main client window. A
// WM_QUIT addressed to no window (the system's request to end; SIGTERM, SIGINT
// and SIGHUP arrive as one) runs the orderly close first.
void RunMessageLoop(HAB hab, HWND client);

// Brings an open window forward: on top, restored, with the focus.
void BringWindowForward(HWND hwnd);

// The command table of the main window.
void DispatchCommand(HWND hwnd, USHORT id);
