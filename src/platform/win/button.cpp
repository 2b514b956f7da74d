// Buttons (WC_BUTTON): push buttons (default, icon, without border), check boxes
// and radio buttons; auto styles keep their own state; clicks reach the owner as
// WM_COMMAND (push buttons) or WM_CONTROL BN_CLICKED / BN_DBLCLICKED.
#include <QAbstractButton>
#include <QCheckBox>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include "control_internal.h"
#include "pmwidget.h"

namespace {

struct ButtonState : PmControlState {
  USHORT check = 0;
  bool hilite = false;
  HPOINTER image = 0;
};

ULONG Kind(const PmWindow* w) { return w->style & BS_PRIMARYSTYLES; }
bool IsPush(const PmWindow* w) { return Kind(w) == BS_PUSHBUTTON || Kind(w) == BS_USERBUTTON; }
bool IsRadio(const PmWindow* w) { return Kind(w) == BS_RADIOBUTTON || Kind(w) == BS_AUTORADIOBUTTON; }

ButtonState* State(PmWindow* w) { return w ? dynamic_cast<ButtonState*>(w->control.get()) : nullptr; }

void ShowState(PmWindow* w) {
  auto* b = qobject_cast<QAbstractButton*>(w->widget);
  ButtonState* s = State(w);
  if (!b || !s) return;
  QSignalBlocker block(b);
  if (auto* cb = qobject_cast<QCheckBox*>(b)) {
    cb->setTristate(Kind(w) == BS_3STATE || Kind(w) == BS_AUTO3STATE);
    cb->setCheckState(s->check == 2 ? Qt::PartiallyChecked : s->check ? Qt::Checked : Qt::Unchecked);
  } else if (b->isCheckable()) {
    b->setChecked(s->check != 0);
  }
  if (auto* pb = qobject_cast<QPushButton*>(b)) pb->setDown(s->hilite);
}

void ShowImage(PmWindow* w) {
  auto* b = qobject_cast<QAbstractButton*>(w->widget);
  ButtonState* s = State(w);
  if (!b || !s || !(w->style & BS_ICON)) return;
  QPixmap pm = PmPointerPixmap(s->image);
  b->setIcon(QIcon(pm));
  b->setIconSize(pm.isNull() ? QSize(32, 32) : pm.size());
}

// The radio buttons of w's group: from the WS_GROUP control before it to the next.
std::vector<HWND> GroupOf(PmWindow* w) {
  std::vector<HWND> group;
  PmWindow* p = PmParentWindow(w);
  if (!p) return {w->hwnd};
  auto& kids = p->children;
  auto it = std::find(kids.begin(), kids.end(), w->hwnd);
  if (it == kids.end()) return {w->hwnd};
  auto begin = it;
  while (begin != kids.begin()) {
    PmWindow* c = PmWindowFromHwnd(*begin);
    if (c && (c->style & WS_GROUP)) break;
    --begin;
  }
  for (auto i = begin; i != kids.end(); ++i) {
    PmWindow* c = PmWindowFromHwnd(*i);
    if (!c) continue;
    if (i != begin && (c->style & WS_GROUP)) break;
    if (c->cls == w->cls && IsRadio(c)) group.push_back(*i);
  }
  return group;
}

// What a click does: auto styles change their state, then the owner hears of it.
void Click(HWND hwnd, bool dbl) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  ButtonState* s = State(w);
  if (!w || !s || (w->style & WS_DISABLED)) return;
  if (IsPush(w)) {
    USHORT source = (w->style & BS_SYSCOMMAND) ? CMDSRC_PUSHBUTTON : CMDSRC_PUSHBUTTON;
    if (w->style & BS_SYSCOMMAND) {
      if (w->owner) WinPostMsg(w->owner, WM_SYSCOMMAND, MPFROMSHORT(w->id), MPFROM2SHORT(source, TRUE));
    } else if (w->style & BS_HELP) {
      if (w->owner) WinPostMsg(w->owner, WM_HELP, MPFROMSHORT(w->id), MPFROM2SHORT(source, TRUE));
    } else {
      PmCommandToOwner(hwnd, w->id, source, true);
    }
    return;
  }
  if (!dbl) {
    switch (Kind(w)) {
      case BS_AUTOCHECKBOX: s->check = s->check ? 0 : 1; break;
      case BS_AUTO3STATE: s->check = static_cast<USHORT>((s->check + 1) % 3); break;
      case BS_AUTORADIOBUTTON:
        for (HWND h : GroupOf(w)) {
          PmWindow* r = PmWindowFromHwnd(h);
          if (ButtonState* rs = State(r)) {
            rs->check = h == hwnd ? 1 : 0;
            ShowState(r);
          }
        }
        break;
      default: break;
    }
    ShowState(w);
  }
  PmNotifyOwner(hwnd, dbl ? BN_DBLCLICKED : BN_CLICKED, MPFROMHWND(hwnd));
}

MRESULT EXPENTRY ButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  if (!w) return 0;
  ButtonState* s = State(w);
  switch (msg) {
    case WM_CREATE: {
      auto* cd = static_cast<PBTNCDATA>(mp1);
      if (cd && s) {
        s->check = cd->fsCheckState;
        s->hilite = cd->fsHiliteState != 0;
        s->image = cd->hImage;
      }
      if (s && (w->style & BS_ICON) && !s->image && !w->text.empty() && w->text[0] == '#')
        s->image = WinLoadPointer(HWND_DESKTOP, 0, static_cast<ULONG>(std::atoi(w->text.c_str() + 1)));
      ShowImage(w);
      ShowState(w);
      return 0;
    }
    case BM_SETCHECK: {
      if (!s) return 0;
      USHORT old = s->check;
      s->check = SHORT1FROMMP(mp1);
      ShowState(w);
      return MRFROMSHORT(old);
    }
    case BM_QUERYCHECK:
      return s ? MRFROMSHORT(s->check) : 0;
    case BM_QUERYCHECKINDEX: {
      auto group = GroupOf(w);
      for (size_t i = 0; i < group.size(); ++i)
        if (State(PmWindowFromHwnd(group[i])) && State(PmWindowFromHwnd(group[i]))->check) return MRFROMSHORT(i);
      return MRFROMSHORT(static_cast<USHORT>(-1));
    }
    case BM_CLICK:
      Click(hwnd, false);
      return 0;
    case BM_SETHILITE: {
      if (!s) return 0;
      bool old = s->hilite;
      s->hilite = SHORT1FROMMP(mp1) != 0;
      ShowState(w);
      return MRFROMLONG(old);
    }
    case BM_QUERYHILITE:
      return s ? MRFROMLONG(s->hilite) : 0;
    case BM_SETDEFAULT:
      if (SHORT1FROMMP(mp1)) w->style |= BS_DEFAULT;
      else w->style &= ~BS_DEFAULT;
      if (auto* pb = qobject_cast<QPushButton*>(w->widget)) pb->setDefault(SHORT1FROMMP(mp1) != 0);
      return MRFROMLONG(TRUE);
    case WM_SETWINDOWPARAMS: {
      MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
      if (auto* b = qobject_cast<QAbstractButton*>(w->widget); b && !(w->style & BS_ICON)) b->setText(PmMnemonicLabel(w->text));
      return r;
    }
    case WM_CHAR: {
      // Space presses the button, as a click does.
      ULONG fs = SHORT1FROMMP(mp1);
      if (!(fs & KC_KEYUP) && (SHORT1FROMMP(mp2) == ' ' || ((fs & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE))) {
        Click(hwnd, false);
        return MRFROMLONG(TRUE);
      }
      return PmNativeControlDefault(hwnd, msg, mp1, mp2);
    }
    default:
      return PmNativeControlDefault(hwnd, msg, mp1, mp2);
  }
}

QWidget* CreateButton(PmWindow* w, QWidget* parent) {
  w->control = std::make_unique<ButtonState>();
  QAbstractButton* b = nullptr;
  HWND hwnd = w->hwnd;
  switch (Kind(w)) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
      b = new QCheckBox(parent);
      break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      auto* r = new QRadioButton(parent);
      r->setAutoExclusive(false);  // the layer keeps the groups
      b = r;
      break;
    }
    default: {
      auto* pb = new QPushButton(parent);
      pb->setDefault((w->style & BS_DEFAULT) != 0);
      pb->setAutoDefault(false);
      if (w->style & BS_NOBORDER) pb->setFlat(true);
      b = pb;
      break;
    }
  }
  if (!(w->style & BS_ICON)) b->setText(PmMnemonicLabel(w->text));
  if (w->style & BS_NOPOINTERFOCUS) b->setFocusPolicy(Qt::TabFocus);
  b->setEnabled(!(w->style & WS_DISABLED));
  // Qt's own click: the window's behaviour decides (the widget's state is the
  // model's again right after).
  QObject::connect(b, &QAbstractButton::clicked, b, [hwnd] {
    Click(hwnd, false);
    ShowState(PmWindowFromHwnd(hwnd));
  });
  return b;
}

const PmControlRegistration registration(WC_BUTTON, ButtonProc, CreateButton);

}  // namespace
