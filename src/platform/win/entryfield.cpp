// Entry fields (WC_ENTRYFIELD): one line of text with a length limit, read-only,
// selection; every change of the text tells the owner EN_CHANGE.
#include <QLineEdit>

#include "control_internal.h"
#include "pmwidget.h"

namespace {

struct EntryState : PmControlState {
  LONG limit = 32;
  bool changed = false;
};

EntryState* State(PmWindow* w) { return w ? dynamic_cast<EntryState*>(w->control.get()) : nullptr; }
QLineEdit* Edit(PmWindow* w) { return w ? qobject_cast<QLineEdit*>(w->widget) : nullptr; }

// The model's text, cut to the limit, shown in the widget.
void SetText(HWND hwnd, const std::string& text) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  EntryState* s = State(w);
  if (!s) return;
  std::string cut = text.size() > static_cast<size_t>(s->limit) ? text.substr(0, static_cast<size_t>(s->limit)) : text;
  if (cut == w->text) return;
  w->text = cut;
  if (QLineEdit* e = Edit(w)) {
    QSignalBlocker block(e);
    e->setText(PmTextToQString(cut));
  }
  s->changed = true;
  PmNotifyOwner(hwnd, EN_CHANGE, MPFROMHWND(hwnd));
}

MRESULT EXPENTRY EntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  if (!w) return 0;
  EntryState* s = State(w);
  QLineEdit* e = Edit(w);
  switch (msg) {
    case WM_CREATE: {
      std::string initial = w->text;
      // The limit of an entry field starts at 32 characters; a longer initial text
      // raises it so nothing is lost.
      if (s && initial.size() > static_cast<size_t>(s->limit)) s->limit = static_cast<LONG>(initial.size());
      if (e) {
        e->setMaxLength(s ? s->limit : 32);
        e->setText(PmTextToQString(initial));
      }
      return 0;
    }
    case WM_SETWINDOWPARAMS: {
      auto* wp = static_cast<PWNDPARAMS>(mp1);
      if (!wp || !(wp->fsStatus & WPM_TEXT)) return 0;
      SetText(hwnd, wp->pszText ? wp->pszText : "");
      return MRFROMLONG(TRUE);
    }
    case EM_SETTEXTLIMIT:
      if (!s) return 0;
      s->limit = SHORT1FROMMP(mp1);
      if (e) e->setMaxLength(std::max<LONG>(1, s->limit));
      if (w->text.size() > static_cast<size_t>(s->limit)) SetText(hwnd, w->text);
      return MRFROMLONG(TRUE);
    case EM_SETREADONLY: {
      if (!e) return 0;
      bool old = e->isReadOnly();
      e->setReadOnly(SHORT1FROMMP(mp1) != 0);
      if (SHORT1FROMMP(mp1)) w->style |= ES_READONLY;
      else w->style &= ~ES_READONLY;
      return MRFROMLONG(old);
    }
    case EM_QUERYREADONLY:
      return MRFROMLONG((w->style & ES_READONLY) != 0);
    case EM_QUERYCHANGED: {
      if (!s) return 0;
      bool c = s->changed;
      s->changed = false;
      return MRFROMLONG(c);
    }
    case EM_SETSEL:
      if (e) {
        int start = SHORT1FROMMP(mp1), end = SHORT2FROMMP(mp1);
        e->setSelection(start, end - start);
      }
      return MRFROMLONG(TRUE);
    case EM_QUERYSEL:
      if (!e) return 0;
      if (e->hasSelectedText())
        return MRFROM2SHORT(e->selectionStart(), e->selectionStart() + e->selectedText().size());
      return MRFROM2SHORT(e->cursorPosition(), e->cursorPosition());
    case EM_COPY:
      if (e) e->copy();
      return MRFROMLONG(TRUE);
    case EM_CUT:
      if (e && !e->isReadOnly()) e->cut();
      return MRFROMLONG(TRUE);
    case EM_PASTE:
      if (e && !e->isReadOnly()) e->paste();
      return MRFROMLONG(TRUE);
    case EM_CLEAR:
      if (e && !e->isReadOnly()) e->del();
      return MRFROMLONG(TRUE);
    case WM_CHAR: {
      ULONG fs = SHORT1FROMMP(mp1);
      USHORT ch = SHORT1FROMMP(mp2);
      // A character a program sends is typed into the field as the user would.
      if (!PmQtKeyInFlight() && e && !e->isReadOnly() && (fs & KC_CHAR) && !(fs & (KC_KEYUP | KC_CTRL | KC_ALT)) &&
          ch >= 0x20 && !(fs & KC_VIRTUALKEY && SHORT2FROMMP(mp2) != VK_SPACE)) {
        char c = static_cast<char>(ch);
        e->insert(PmTextToQString(std::string(1, c)));
        return MRFROMLONG(TRUE);
      }
      return PmNativeControlDefault(hwnd, msg, mp1, mp2);
    }
    default:
      return PmNativeControlDefault(hwnd, msg, mp1, mp2);
  }
}

QWidget* CreateEntryField(PmWindow* w, QWidget* parent) {
  w->control = std::make_unique<EntryState>();
  auto* e = new QLineEdit(parent);
  e->setReadOnly((w->style & ES_READONLY) != 0);
  e->setFrame((w->style & ES_MARGIN) != 0);
  if (w->style & ES_UNREADABLE) e->setEchoMode(QLineEdit::Password);
  e->setAlignment((w->style & ES_RIGHT) ? Qt::AlignRight : (w->style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
  HWND hwnd = w->hwnd;
  QObject::connect(e, &QLineEdit::textChanged, e, [hwnd](const QString& text) {
    PmWindow* win = PmWindowFromHwnd(hwnd);
    EntryState* s = State(win);
    if (!s) return;
    std::string bytes = PmQStringToText(text);
    if (bytes == win->text) return;
    win->text = bytes;
    s->changed = true;
    PmNotifyOwner(hwnd, EN_CHANGE, MPFROMHWND(hwnd));
  });
  return e;
}

const PmControlRegistration registration(WC_ENTRYFIELD, EntryFieldProc, CreateEntryField);

}  // namespace
