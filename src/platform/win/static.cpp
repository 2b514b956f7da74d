// Static controls (WC_STATIC): text with DT_ alignment, icons (SM_SETHANDLE),
// group boxes and filled rectangles.
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>

#include "control_internal.h"
#include "pmwidget.h"

namespace {

struct StaticState : PmControlState {
  HPOINTER icon = 0;
};

ULONG Kind(const PmWindow* w) { return w->style & 0x7Fu & ~SS_AUTOSIZE; }

Qt::Alignment AlignmentOf(ULONG style) {
  Qt::Alignment a = (style & DT_CENTER) ? Qt::AlignHCenter : (style & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
  a |= (style & DT_VCENTER) ? Qt::AlignVCenter : (style & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
  return a;
}

void Show(PmWindow* w) {
  if (auto* g = qobject_cast<QGroupBox*>(w->widget)) {
    g->setTitle(PmMnemonicLabel(w->text));
    return;
  }
  auto* label = qobject_cast<QLabel*>(w->widget);
  if (!label) return;
  if (Kind(w) == SS_ICON) {
    auto* s = dynamic_cast<StaticState*>(w->control.get());
    label->setPixmap(s ? PmPointerPixmap(s->icon) : QPixmap());
    return;
  }
  if (w->style & DT_MNEMONIC) {
    label->setText(PmMnemonicLabel(w->text));
  } else {
    label->setText(PmTextToQString(w->text));
  }
}

MRESULT EXPENTRY StaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  if (!w) return 0;
  auto* s = dynamic_cast<StaticState*>(w->control.get());
  switch (msg) {
    case WM_CREATE:
      if (Kind(w) == SS_ICON && s && !w->text.empty() && w->text[0] == '#')
        s->icon = WinLoadPointer(HWND_DESKTOP, 0, static_cast<ULONG>(std::atoi(w->text.c_str() + 1)));
      Show(w);
      return 0;
    case SM_SETHANDLE: {
      if (!s) return 0;
      HPOINTER old = s->icon;
      s->icon = static_cast<HPOINTER>(LONGFROMMP(mp1));
      Show(w);
      return MRFROMLONG(old);
    }
    case SM_QUERYHANDLE:
      return s ? MRFROMLONG(s->icon) : 0;
    case WM_SETWINDOWPARAMS: {
      MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
      if (Kind(w) != SS_ICON) Show(w);
      return r;
    }
    case WM_MOUSEMOVE:
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON2UP:
    case WM_BUTTON1CLICK:
    case WM_BUTTON2CLICK:
      // Static controls are transparent to the mouse: their parent hears it.
      if (w->parent != HWND_DESKTOP && w->parent != HWND_OBJECT) {
        SHORT x = static_cast<SHORT>(SHORT1FROMMP(mp1) + w->x), y = static_cast<SHORT>(SHORT2FROMMP(mp1) + w->y);
        return PmCallWindowProc(w->parent, msg, MPFROM2SHORT(x, y), mp2);
      }
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

QWidget* CreateStatic(PmWindow* w, QWidget* parent) {
  w->control = std::make_unique<StaticState>();
  switch (Kind(w)) {
    case SS_GROUPBOX: {
      auto* g = new QGroupBox(parent);
      g->setAttribute(Qt::WA_TransparentForMouseEvents);
      return g;
    }
    case SS_FGNDRECT:
    case SS_BKGNDRECT:
    case SS_HALFTONERECT:
    case SS_FGNDFRAME:
    case SS_BKGNDFRAME:
    case SS_HALFTONEFRAME: {
      auto* f = new QFrame(parent);
      bool frame = Kind(w) == SS_FGNDFRAME || Kind(w) == SS_BKGNDFRAME || Kind(w) == SS_HALFTONEFRAME;
      f->setFrameStyle(frame ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
      if (!frame) {
        f->setAutoFillBackground(true);
        QPalette pal = f->palette();
        pal.setColor(QPalette::Window, Kind(w) == SS_FGNDRECT ? pal.color(QPalette::WindowText) : Kind(w) == SS_HALFTONERECT ? pal.color(QPalette::Mid) : pal.color(QPalette::Window));
        f->setPalette(pal);
      }
      return f;
    }
    default: {
      auto* label = new QLabel(parent);
      label->setAlignment(Kind(w) == SS_ICON ? Qt::AlignCenter : AlignmentOf(w->style));
      label->setWordWrap((w->style & DT_WORDBREAK) != 0);
      label->setTextFormat(Qt::PlainText);
      return label;
    }
  }
}

const PmControlRegistration registration(WC_STATIC, StaticProc, CreateStatic);

}  // namespace
