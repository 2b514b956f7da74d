// Multi-line entry fields (WC_MLE): text of many lines, read-only, word wrap and
// scroll bars; changes reach the owner as MLN_CHANGE.
#include <QPlainTextEdit>
#include <QScrollBar>

#include "control_internal.h"
#include "pmwidget.h"

namespace {

struct MleState : PmControlState {
  LONG limit = -1;
};

QPlainTextEdit* Edit(PmWindow* w) { return w ? qobject_cast<QPlainTextEdit*>(w->widget) : nullptr; }

// Line ends are kept as given; the widget shows them as line breaks.
QString Display(const std::string& text) {
  QString s = PmTextToQString(text);
  s.replace("\r\n", "\n");
  s.replace('\r', '\n');
  return s;
}

void SetText(PmWindow* w, const std::string& text) {
  auto* s = dynamic_cast<MleState*>(w->control.get());
  std::string cut = (s && s->limit >= 0 && text.size() > static_cast<size_t>(s->limit)) ? text.substr(0, static_cast<size_t>(s->limit)) : text;
  w->text = cut;
  if (QPlainTextEdit* e = Edit(w)) {
    QSignalBlocker block(e);
    e->setPlainText(Display(cut));
  }
  PmNotifyOwner(w->hwnd, MLN_CHANGE, MPFROMHWND(w->hwnd));
}

MRESULT EXPENTRY MleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  if (!w) return 0;
  auto* s = dynamic_cast<MleState*>(w->control.get());
  QPlainTextEdit* e = Edit(w);
  switch (msg) {
    case WM_CREATE:
      if (e) e->setPlainText(Display(w->text));
      return 0;
    case WM_SETWINDOWPARAMS: {
      auto* wp = static_cast<PWNDPARAMS>(mp1);
      if (!wp || !(wp->fsStatus & WPM_TEXT)) return 0;
      SetText(w, wp->pszText ? wp->pszText : "");
      return MRFROMLONG(TRUE);
    }
    case MLM_SETTEXTLIMIT:
      if (s) s->limit = static_cast<LONG>(LONGFROMMP(mp1));
      return 0;
    case MLM_QUERYTEXTLIMIT:
      return MRFROMLONG(s ? s->limit : -1);
    case MLM_SETREADONLY: {
      bool old = (w->style & MLS_READONLY) != 0;
      if (SHORT1FROMMP(mp1)) w->style |= MLS_READONLY;
      else w->style &= ~MLS_READONLY;
      if (e) e->setReadOnly(SHORT1FROMMP(mp1) != 0);
      return MRFROMLONG(old);
    }
    case MLM_QUERYREADONLY:
      return MRFROMLONG((w->style & MLS_READONLY) != 0);
    case MLM_QUERYTEXTLENGTH:
      return MRFROMLONG(w->text.size());
    case MLM_INSERT: {
      if (!mp1) return 0;
      std::string add = static_cast<const char*>(mp1);
      SetText(w, w->text + add);
      return MRFROMLONG(add.size());
    }
    case MLM_DELETE: {
      size_t start = LONGFROMMP(mp1), count = LONGFROMMP(mp2);
      if (start > w->text.size()) return 0;
      count = std::min(count, w->text.size() - start);
      std::string t = w->text;
      t.erase(start, count);
      SetText(w, t);
      return MRFROMLONG(count);
    }
    case MLM_SETSEL:
      if (e) {
        QTextCursor c = e->textCursor();
        c.setPosition(static_cast<int>(LONGFROMMP(mp1)));
        c.setPosition(static_cast<int>(LONGFROMMP(mp2)), QTextCursor::KeepAnchor);
        e->setTextCursor(c);
      }
      return MRFROMLONG(TRUE);
    case MLM_RESETUNDO:
      if (e) e->document()->clearUndoRedoStacks();
      return MRFROMLONG(TRUE);
    case WM_CHAR: {
      // Inside the field Enter and Tab edit the text (unless tabs are ignored).
      ULONG fs = SHORT1FROMMP(mp1);
      USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
      if (PmQtKeyInFlight() && !(w->style & MLS_READONLY) &&
          (vk == VK_NEWLINE || vk == VK_ENTER || (vk == VK_TAB && !(w->style & MLS_IGNORETAB))))
        return PmLetQtHandle();
      return PmNativeControlDefault(hwnd, msg, mp1, mp2);
    }
    default:
      return PmNativeControlDefault(hwnd, msg, mp1, mp2);
  }
}

QWidget* CreateMle(PmWindow* w, QWidget* parent) {
  w->control = std::make_unique<MleState>();
  auto* e = new QPlainTextEdit(parent);
  e->setReadOnly((w->style & MLS_READONLY) != 0);
  e->setLineWrapMode((w->style & MLS_WORDWRAP) ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  e->setVerticalScrollBarPolicy((w->style & MLS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  e->setHorizontalScrollBarPolicy((w->style & MLS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  if (!(w->style & MLS_BORDER)) e->setFrameStyle(QFrame::NoFrame);
  HWND hwnd = w->hwnd;
  QObject::connect(e, &QPlainTextEdit::textChanged, e, [hwnd, e] {
    PmWindow* win = PmWindowFromHwnd(hwnd);
    if (!win) return;
    win->text = PmQStringToText(e->toPlainText());
    PmNotifyOwner(hwnd, MLN_CHANGE, MPFROMHWND(hwnd));
  });
  return e;
}

const PmControlRegistration registration(WC_MLE, MleProc, CreateMle);

}  // namespace
