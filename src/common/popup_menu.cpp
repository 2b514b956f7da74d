#include "popup_menu.h"

#include "resource_ids.h"

namespace {

HWND CreateMenuWindow(HWND owner, ULONG id) {
  return WinCreateWindow(owner, WC_MENU, "", 0, 0, 0, 0, 0, owner, HWND_TOP, id, nullptr, nullptr);
}

USHORT StyleOf(PopupItemKind kind) {
  switch (kind) {
    case POPUP_SEPARATOR: return MIS_SEPARATOR;
    case POPUP_SUBMENU: return MIS_SUBMENU;
    default: return MIS_TEXT;
  }
}

}  // namespace

ULONG ShowPopupMenu(HWND owner, const PopupItems& items) {
  POINTL pointer{0, 0};
  WinQueryPointerPos(HWND_DESKTOP, &pointer);
  WinMapWindowPoints(HWND_DESKTOP, owner, &pointer, 1);
  HWND menu = CreateMenuWindow(owner, ID_POPUPMENU);
  if (!menu) return 1;

  std::vector<HWND> submenus;
  HWND levels[4] = {NULLHANDLE, menu, NULLHANDLE, NULLHANDLE};  // the menu window of each level
  for (const PopupItem& item : items) {
    MENUITEM entry{};
    entry.iPosition = MIT_END;
    entry.afStyle = StyleOf(item.kind);
    entry.afAttribute = (item.checked ? MIA_CHECKED : 0) | (item.disabled ? MIA_DISABLED : 0);
    entry.id = item.id;
    if (item.kind == POPUP_SUBMENU) {
      entry.hwndSubMenu = CreateMenuWindow(owner, item.id);
      submenus.push_back(entry.hwndSubMenu);
      if (item.level + 1 < 4) levels[item.level + 1] = entry.hwndSubMenu;
    }
    WinSendMsg(levels[item.level], MM_INSERTITEM, MPFROMP(&entry), MPFROMP(item.text));
  }
  WinPopupMenu(owner, owner, menu, pointer.x + 8, pointer.y, 0,
               PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_KEYBOARD);
  const HAB hab = WinQueryAnchorBlock(owner);
  WinDestroyWindow(menu);
  for (HWND submenu : submenus)
    if (WinIsWindow(hab, submenu)) WinDestroyWindow(submenu);
  return 1;
}

