// Menu windows (WC_MENU): menu bars and popup menus built at run time or from
// resources, their item queries, and WinPopupMenu.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include <cstring>
#include <type_traits>

#include "frame_internal.h"
#include "control_internal.h"
#include "menu_internal.h"
#include "pmres.h"
#include "pmwidget.h"
#include "queue_internal.h"

namespace {

struct Item {
  USHORT style = 0;
  USHORT attr = 0;
  USHORT id = 0;
  HWND submenu = 0;
  ULONG hItem = 0;
  std::string text;
};

struct MenuState : PmControlState {
  std::vector<Item> items;
  LONG selected = MIT_NONE;  // the highlighted item's id
};

MenuState* State(HWND hwnd) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  return w ? dynamic_cast<MenuState*>(w->control.get()) : nullptr;
}

// An item found by its id: the menu that holds it and its place there.
struct Found {
  HWND holder = 0;
  size_t index = 0;
  Item* item = nullptr;
  explicit operator bool() const { return item != nullptr; }
};

// Item id of this menu or, when asked, of a submenu (empty when there is none).
Found FindItem(HWND menu, USHORT id, bool submenus) {
  MenuState* s = State(menu);
  if (!s) return {};
  for (size_t i = 0; i < s->items.size(); ++i)
    if (s->items[i].id == id) return {menu, i, &s->items[i]};
  if (!submenus) return {};
  for (auto& item : s->items)
    if (item.submenu)
      if (Found f = FindItem(item.submenu, id, true)) return f;
  return {};
}

// The item that a message names in mp1: its id in the low word and, in the high
// word, whether submenus are searched.
Found ItemNamedBy(HWND menu, MPARAM mp1) { return FindItem(menu, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0); }

// The menu whose submenu item holds `menu`, or 0 for a menu bar or a popup menu.
HWND ParentMenu(HWND menu) {
  PmWindow* w = PmWindowFromHwnd(menu);
  MenuState* p = w ? State(w->owner) : nullptr;
  if (!p) return 0;
  for (const Item& item : p->items)
    if (item.submenu == menu) return w->owner;
  return 0;
}

// The window that hears of a menu's choices and help requests: the owner of the
// menu bar or popup menu at the top of the chain.
HWND MenuOwner(HWND menu) {
  while (HWND parent = ParentMenu(menu)) menu = parent;
  PmWindow* w = PmWindowFromHwnd(menu);
  if (!w) return 0;
  return w->owner ? w->owner : w->parent;
}

void ClearSelection(HWND menu) {
  MenuState* s = State(menu);
  if (!s) return;
  s->selected = MIT_NONE;
  for (const Item& item : s->items)
    if (item.submenu) ClearSelection(item.submenu);
}

// Highlights item `index` of `holder`: deeper menus lose their highlight, and the
// menus above highlight the submenu items that lead to it.
void SelectItem(HWND holder, size_t index) {
  MenuState* s = State(holder);
  for (const Item& item : s->items)
    if (item.submenu) ClearSelection(item.submenu);
  s->selected = s->items[index].id;
  for (HWND child = holder, parent = ParentMenu(holder); parent; child = parent, parent = ParentMenu(parent)) {
    for (const Item& item : State(parent)->items)
      if (item.submenu == child) State(parent)->selected = item.id;
  }
}

// The item highlighted last along the chain of open submenus, or MIT_NONE.
LONG DeepestSelection(HWND menu) {
  MenuState* s = State(menu);
  if (!s || s->selected == MIT_NONE) return MIT_NONE;
  for (const Item& item : s->items) {
    if (item.id != s->selected || !item.submenu) continue;
    LONG deeper = DeepestSelection(item.submenu);
    if (deeper != MIT_NONE) return deeper;
  }
  return s->selected;
}

void Refresh(HWND menu);

// Mirrors the user's highlighting into the menu windows and turns F1 in an open
// menu into a key for the menu window itself, ahead of any accelerator table.
class MenuKeyFilter : public QObject {
 public:
  MenuKeyFilter(QMenu* qm, HWND menu) : QObject(qm), menu_(menu) {
    QObject::connect(qm, &QMenu::hovered, this, [this](QAction* a) {
      if (a && a->data().isValid())
        WinSendMsg(menu_, MM_SELECTITEM, MPFROM2SHORT(a->data().toUInt(), FALSE), MPFROM2SHORT(0, FALSE));
    });
    qm->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) return false;
    auto* qm = qobject_cast<QMenu*>(watched);
    if (!qm) return false;
    // The menu's highlight is the one Qt shows now (none when the pointer left it).
    QAction* a = qm->activeAction();
    USHORT id = a && a->data().isValid() ? static_cast<USHORT>(a->data().toUInt()) : static_cast<USHORT>(MIT_NONE);
    WinSendMsg(menu_, MM_SELECTITEM, MPFROM2SHORT(id, FALSE), MPFROM2SHORT(0, FALSE));
    if (!WinSendMsg(menu_, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_F1))) return true;
    // Help was asked for: the menu closes, from the open submenu outwards.
    std::vector<QMenu*> chain;
    for (QWidget* m = qm; qobject_cast<QMenu*>(m); m = m->parentWidget()) chain.push_back(static_cast<QMenu*>(m));
    for (QMenu* m : chain) m->close();
    return true;
  }

 private:
  HWND menu_;
};

void FillQMenu(QMenu* qm, HWND menu, HWND owner);

// Shows an item's id, attributes and choice on its action, alike in menu bars,
// their submenus and popup menus: MIA_DISABLED greys it, MIA_CHECKED checks it
// (a submenu item too), and choosing a command posts WM_COMMAND, or WM_SYSCOMMAND
// for MIS_SYSCOMMAND, to the owner.
void ShowItem(QAction* a, const Item& item, HWND owner) {
  a->setData(static_cast<uint>(item.id));
  a->setEnabled(!(item.attr & MIA_DISABLED));
  a->setCheckable((item.attr & MIA_CHECKED) != 0);
  a->setChecked((item.attr & MIA_CHECKED) != 0);
  if (a->menu()) return;
  USHORT id = item.id;
  bool sys = (item.style & MIS_SYSCOMMAND) != 0;
  QObject::connect(a, &QAction::triggered, a, [owner, id, sys] {
    WinPostMsg(owner, sys ? WM_SYSCOMMAND : WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  });
}

// Adds the items of a menu window to a Qt menu or menu bar.
template <typename QtMenu>
void AddItems(QtMenu* qm, HWND menu, HWND owner) {
  MenuState* s = State(menu);
  if (!s) return;
  for (const Item& item : s->items) {
    if (item.style & MIS_SEPARATOR) {
      if constexpr (std::is_same_v<QtMenu, QMenu>) qm->addSeparator();  // a bar shows none
      continue;
    }
    if ((item.style & MIS_SUBMENU) && item.submenu) {
      QMenu* sub = qm->addMenu(PmMnemonicLabel(item.text));
      ShowItem(sub->menuAction(), item, owner);
      FillQMenu(sub, item.submenu, owner);
      continue;
    }
    ShowItem(qm->addAction(PmMnemonicLabel(item.text)), item, owner);
  }
}

void FillQMenu(QMenu* qm, HWND menu, HWND owner) {
  new MenuKeyFilter(qm, menu);
  AddItems(qm, menu, owner);
}

// A menu bar shows the model again after each change.
void Refresh(HWND menu) {
  PmWindow* w = PmWindowFromHwnd(menu);
  if (!w) return;
  if (auto* bar = dynamic_cast<QMenuBar*>(w->widget)) {
    bar->clear();
    AddItems(bar, menu, w->owner ? w->owner : w->parent);
    return;
  }
  // A submenu of a bar: refresh the bar that holds it.
  if (w->owner && State(w->owner)) Refresh(w->owner);
}

MRESULT EXPENTRY MenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  MenuState* s = State(hwnd);
  if (!w) return 0;
  if (!s && msg != WM_CREATE) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_CREATE:
      w->control = std::make_unique<MenuState>();
      return 0;
    case MM_INSERTITEM: {
      auto* mi = static_cast<PMENUITEM>(mp1);
      if (!mi) return MRFROMSHORT(static_cast<USHORT>(MIT_ERROR));
      Item item;
      item.style = mi->afStyle;
      item.attr = mi->afAttribute;
      item.id = mi->id;
      item.submenu = mi->hwndSubMenu;
      item.hItem = mi->hItem;
      if (mp2 && !(item.style & MIS_SEPARATOR)) item.text = static_cast<const char*>(mp2);
      size_t pos = (mi->iPosition < 0 || static_cast<size_t>(mi->iPosition) > s->items.size())
                       ? s->items.size()
                       : static_cast<size_t>(mi->iPosition);
      s->items.insert(s->items.begin() + static_cast<std::ptrdiff_t>(pos), item);
      if (item.submenu)
        if (PmWindow* sub = PmWindowFromHwnd(item.submenu)) sub->owner = hwnd;
      Refresh(hwnd);
      return MRFROMSHORT(static_cast<USHORT>(pos));
    }
    case MM_DELETEITEM:
    case MM_REMOVEITEM: {
      const Found f = ItemNamedBy(hwnd, mp1);
      if (!f) return MRFROMSHORT(static_cast<USHORT>(MIT_ERROR));
      MenuState* hs = State(f.holder);
      HWND sub = f.item->submenu;
      hs->items.erase(hs->items.begin() + static_cast<std::ptrdiff_t>(f.index));
      if (msg == MM_DELETEITEM && sub) PmDestroyWindow(sub);
      Refresh(f.holder);
      return MRFROMSHORT(static_cast<USHORT>(State(f.holder) ? State(f.holder)->items.size() : 0));
    }
    case MM_QUERYITEMCOUNT:
      return MRFROMSHORT(static_cast<USHORT>(s->items.size()));
    case MM_ITEMIDFROMPOSITION: {
      size_t pos = SHORT1FROMMP(mp1);
      if (pos >= s->items.size()) return MRFROMSHORT(static_cast<USHORT>(MIT_ERROR));
      return MRFROMSHORT(s->items[pos].id);
    }
    case MM_ITEMPOSITIONFROMID: {
      const Found f = ItemNamedBy(hwnd, mp1);
      return MRFROMSHORT(static_cast<USHORT>(f ? static_cast<LONG>(f.index) : MIT_NONE));
    }
    case MM_QUERYITEM: {
      auto* mi = static_cast<PMENUITEM>(mp2);
      const Found f = ItemNamedBy(hwnd, mp1);
      if (!mi || !f) return MRFROMLONG(FALSE);
      const Item& item = *f.item;
      mi->iPosition = static_cast<SHORT>(f.index);
      mi->afStyle = item.style;
      mi->afAttribute = item.attr;
      mi->id = item.id;
      mi->hwndSubMenu = item.submenu;
      mi->hItem = item.hItem;
      return MRFROMLONG(TRUE);
    }
    case MM_SETITEM: {
      auto* mi = static_cast<PMENUITEM>(mp2);
      const Found f = mi ? FindItem(hwnd, mi->id, SHORT2FROMMP(mp1) != 0) : Found{};
      if (!f) return MRFROMLONG(FALSE);
      f.item->style = mi->afStyle;
      f.item->attr = mi->afAttribute;
      f.item->submenu = mi->hwndSubMenu;
      f.item->hItem = mi->hItem;
      Refresh(f.holder);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEMTEXT: {
      auto* buffer = static_cast<char*>(mp2);
      LONG max = SHORT2FROMMP(mp1);
      if (!buffer || max <= 0) return 0;
      buffer[0] = 0;
      // The text queries search submenus always.
      const Found f = FindItem(hwnd, SHORT1FROMMP(mp1), true);
      if (!f) return 0;
      const std::string& text = f.item->text;
      size_t n = std::min<size_t>(text.size(), static_cast<size_t>(max - 1));
      std::memcpy(buffer, text.data(), n);
      buffer[n] = 0;
      return MRFROMSHORT(static_cast<USHORT>(n));
    }
    case MM_QUERYITEMTEXTLENGTH: {
      const Found f = FindItem(hwnd, SHORT1FROMMP(mp1), true);
      return f ? MRFROMSHORT(static_cast<USHORT>(f.item->text.size())) : 0;
    }
    case MM_SETITEMTEXT: {
      const Found f = FindItem(hwnd, SHORT1FROMMP(mp1), true);
      if (!f) return MRFROMLONG(FALSE);
      f.item->text = mp2 ? static_cast<const char*>(mp2) : "";
      Refresh(f.holder);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEMATTR: {
      const Found f = ItemNamedBy(hwnd, mp1);
      return f ? MRFROMSHORT(f.item->attr & SHORT1FROMMP(mp2)) : 0;
    }
    case MM_SETITEMATTR: {
      const Found f = ItemNamedBy(hwnd, mp1);
      if (!f) return MRFROMLONG(FALSE);
      USHORT mask = SHORT1FROMMP(mp2), data = SHORT2FROMMP(mp2);
      f.item->attr = static_cast<USHORT>((f.item->attr & ~mask) | (data & mask));
      Refresh(f.holder);
      return MRFROMLONG(TRUE);
    }
    case MM_SELECTITEM: {
      if (SHORT1FROMMP(mp1) == static_cast<USHORT>(MIT_NONE)) {
        ClearSelection(hwnd);
        return MRFROMLONG(TRUE);
      }
      const Found f = ItemNamedBy(hwnd, mp1);
      // A disabled item can be highlighted (and help asked for it), not chosen.
      if (!f || (f.item->style & MIS_SEPARATOR)) return MRFROMLONG(FALSE);
      SelectItem(f.holder, f.index);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYSELITEMID: {
      LONG id = SHORT2FROMMP(mp1) ? DeepestSelection(hwnd) : s->selected;
      return MRFROMSHORT(static_cast<USHORT>(id));
    }
    case WM_CHAR: {
      // F1 on a highlighted item asks its owner for help on that item.
      USHORT fs = SHORT1FROMMP(mp1);
      if (!(fs & KC_VIRTUALKEY) || (fs & KC_KEYUP) || SHORT2FROMMP(mp2) != VK_F1)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
      LONG id = DeepestSelection(hwnd);
      if (id == MIT_NONE) return MRFROMLONG(FALSE);
      WinPostMsg(MenuOwner(hwnd), WM_HELP, MPFROMSHORT(static_cast<USHORT>(id)), MPFROM2SHORT(CMDSRC_MENU, FALSE));
      return MRFROMLONG(TRUE);
    }
    case MM_ISITEMVALID: {
      const Found f = ItemNamedBy(hwnd, mp1);
      return MRFROMLONG(f && !(f.item->attr & MIA_DISABLED));
    }
    case WM_DESTROY:
      // Submenus go with their menu.
      for (auto& item : s->items)
        if (item.submenu) PmDestroyWindow(item.submenu);
      s->items.clear();
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

const PmControlRegistration registration(WC_MENU, MenuProc, [](PmWindow* w, QWidget* parent) -> QWidget* {
  if (w->id == FID_MENU && parent) return new QMenuBar(parent);
  // Popup and submenus are shown by WinPopupMenu; their window needs no visible widget.
  auto* hiddenMenu = new QWidget(parent);
  hiddenMenu->hide();
  return hiddenMenu;
});

PmHookSlot<PmPopupMenuHook> popupHook;

HWND MenuFromTemplate(HWND parent, HWND owner, ULONG id, const std::vector<PmMenuTemplateItem>& items) {
  // A frame's menu bar shows with the frame; other menus show only when popped up.
  ULONG style = id == FID_MENU ? WS_VISIBLE : 0;
  HWND menu = PmCreateWindow(parent, WC_MENU, nullptr, style, 0, 0, 0, 0, owner, HWND_TOP, id, nullptr, nullptr);
  if (!menu) return 0;
  for (const auto& t : items) {
    MENUITEM mi{static_cast<SHORT>(MIT_END), t.style, t.attr, t.id, 0, 0};
    if (!t.submenu.empty()) {
      mi.afStyle |= MIS_SUBMENU;
      mi.hwndSubMenu = MenuFromTemplate(HWND_OBJECT, menu, t.id, t.submenu);
    }
    PmCallWindowProc(menu, MM_INSERTITEM, &mi, const_cast<char*>(t.text.c_str()));
  }
  return menu;
}

}  // namespace

bool PmIsMenuWindow(HWND hwnd) { return State(hwnd) != nullptr; }

QMenu* PmBuildQMenu(HWND menu, HWND owner, QWidget* parent) {
  auto* qm = new QMenu(parent);
  FillQMenu(qm, menu, owner);
  return qm;
}

HWND PmCreateSystemMenu(HWND frame) {
  PmMenuTemplateItem close{"~Close\tAlt+F4", SC_CLOSE, MIS_TEXT | MIS_SYSCOMMAND, 0};
  PmMenuTemplateItem restore{"~Restore", SC_RESTORE, MIS_TEXT | MIS_SYSCOMMAND, 0};
  PmMenuTemplateItem minimize{"Mi~nimize", SC_MINIMIZE, MIS_TEXT | MIS_SYSCOMMAND, 0};
  return MenuFromTemplate(frame, frame, FID_SYSMENU, {restore, minimize, close});
}

HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
  const PmMenuTemplate* t = PmFindMenu(hmod, idMenu);
  if (!t) return 0;
  return PmOnMain([&]() -> HWND {
    bool isFrame = PmIsFrame(PmWindowFromHwnd(hwndFrame));
    HWND menu = MenuFromTemplate(hwndFrame, hwndFrame, isFrame ? FID_MENU : idMenu, t->items);
    if (menu && isFrame) {
      Refresh(menu);
      PmLayoutFrame(PmWindowFromHwnd(hwndFrame));
    }
    return menu;
  });
}

PmPopupMenuHook PmSetPopupMenuHook(PmPopupMenuHook hook) { return popupHook.Set(std::move(hook)); }

BOOL WinPopupMenu(HWND parent, HWND owner, HWND menu, LONG x, LONG y, LONG, ULONG fs) {
  return PmOnMain([&]() -> BOOL {
    if (!State(menu)) return FALSE;
    if (fs & (PU_POSITIONONITEM | PU_SELECTITEM)) {
      PM_UNSUPPORTED("WinPopupMenu on an item");
      return FALSE;
    }
    // The menu works for its owner from now on, with nothing highlighted yet.
    if (PmWindow* mw = PmWindowFromHwnd(menu)) mw->owner = owner;
    ClearSelection(menu);
    struct EndMenuMode {
      HWND menu;
      ~EndMenuMode() { ClearSelection(menu); }
    } endMenuMode{menu};
    PmPopupMenuHook hook = popupHook.Get();
    if (hook) {
      LONG id = hook(menu);
      if (id > 0) {
        const Found f = FindItem(menu, static_cast<USHORT>(id), true);
        bool sys = f && (f.item->style & MIS_SYSCOMMAND);
        WinPostMsg(owner, sys ? WM_SYSCOMMAND : WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
      }
      return TRUE;
    }
    POINTL p{x, y};
    WinMapWindowPoints(parent, HWND_DESKTOP, &p, 1);
    QWidget* pw = PmWidgetFromHwnd(owner);
    QMenu* qm = PmBuildQMenu(menu, owner, pw ? pw->window() : nullptr);
    QSize size = qm->sizeHint();
    // The point is the menu's lower left corner; the menu stays on the screen.
    QPoint at(p.x, PmDesktopHeight() - p.y - size.height());
    if (fs & PU_HCONSTRAIN) at.setX(std::clamp<int>(at.x(), 0, std::max<int>(0, PmDesktopWidth() - size.width())));
    if (fs & PU_VCONSTRAIN) at.setY(std::clamp<int>(at.y(), 0, std::max<int>(0, PmDesktopHeight() - size.height())));
    {
      PmModalOfThread killable([qm] { qm->close(); });
      PmQtModalScope scope;
      qm->exec(at);
    }
    qm->deleteLater();
    return TRUE;
  });
}
