// The items of the toolbar's four popup menus, worked out from the settings of the
// moment: texts formatted, the record item's check mark set. menus.cpp turns them
// into menu windows.
#pragma once

#include "popup_menu.h"


PopupItems MainMenuItems(LONG record, PCSZ browserShortName);
PopupItems FindMenuItems();
PopupItems SwitchMenuItems(SHORT browser);
PopupItems HelpMenuItems();
