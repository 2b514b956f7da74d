#include "menus.h"

#include "menu_tables.h"
#include "resource_ids.h"
#include "settings.h"

ULONG ShowMainMenu(HWND owner) {
  return ShowPopupMenu(owner, MainMenuItems(RecordingOn(), BrowserShortName));
}

ULONG ShowFindMenu(HWND owner) { return ShowPopupMenu(owner, FindMenuItems()); }

ULONG ShowSwitchMenu(HWND owner) { return ShowPopupMenu(owner, SwitchMenuItems(BrowserInUse())); }

ULONG ShowHelpMenu(HWND owner) { return ShowPopupMenu(owner, HelpMenuItems()); }
