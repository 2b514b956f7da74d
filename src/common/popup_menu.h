// Popup menus built from code at each showing, so that their texts and check
// marks follow the settings of the moment; chosen items arrive as WM_COMMAND at
// the owner.
#pragma once

#include <vector>

#include "pmwin.h"

enum PopupItemKind { POPUP_COMMAND, POPUP_SEPARATOR, POPUP_SUBMENU };

struct PopupItem {
  int level;  // 1: the menu itself; 2, 3: the submenu above it at the level before
  PopupItemKind kind;
  USHORT id;
  BOOL checked;
  BOOL disabled;  // a command whose window comes later (pending_commands.h)
  CHAR text[128];
};

using PopupItems = std::vector<PopupItem>;

// Builds the menu (window id ID_POPUPMENU) at the mouse pointer, 8 pixels to its
// right, shows it and, once it has closed, destroys it. Returns 1.
ULONG ShowPopupMenu(HWND owner, const PopupItems& items);
