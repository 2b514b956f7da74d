// Menus (internal).
#pragma once

#include "window_internal.h"

class QMenu;

// The frame's system menu (FID_SYSMENU): Restore, Move, Minimize, Close.
HWND PmCreateSystemMenu(HWND frame);
// Builds a Qt menu showing a menu window's items (submenus included); choosing an
// item posts WM_COMMAND (WM_SYSCOMMAND for MIS_SYSCOMMAND items) to `owner`.
QMenu* PmBuildQMenu(HWND menu, HWND owner, QWidget* parent);
// True for a menu window (WC_MENU): an open menu takes its keys before any
// accelerator table.
bool PmIsMenuWindow(HWND hwnd);
