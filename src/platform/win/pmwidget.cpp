// Widgets behind windows and the input filter that turns Qt input into messages.
#include "pmwidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <deque>
#include <optional>
#include <vector>

#include "control_internal.h"
#include "frame_internal.h"

namespace {

int handlerDepth = 0;
std::optional<QPoint> mousePosition;  // of the mouse event being delivered

struct DepthGuard {
  DepthGuard() { ++handlerDepth; }
  ~DepthGuard() { --handlerDepth; }
};

struct PaintContext {
  HWND hwnd;
  QPainter* painter;
};
std::vector<PaintContext>& paintStack() {
  static std::vector<PaintContext> v;
  return v;
}

const char* const hwndProperty = "pmhwnd";

// Input events being delivered, the innermost last. Qt offers a key or a click that
// a widget ignores to the widget's parents (a key as the same event, a click as a
// copy per parent), but a person's key press or click reaches one window: the
// filter acts at the first window only, and window procedures pass it on as the
// system does. An event object's address says nothing: Qt builds every real key
// press at the same one.
struct InputDelivery {
  bool seen = false;
  // A key that a control left to its widget: when no widget takes it either, it
  // goes on to the control's owner, as a key a window does not process does.
  HWND leftToQt = 0;
  MPARAM mp1 = 0, mp2 = 0;
};
// A deque: a delivery's record stays where it is while nested ones come and go.
std::deque<InputDelivery>& inputDeliveries() {
  static std::deque<InputDelivery> v;
  return v;
}

bool IsFilteredInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      return true;
    default:
      return false;
  }
}

// The delivery of the input event the filter sees for the first time, or null
// when a window saw it already. Outside the layer's application (a test's own)
// there is no record and every sighting counts.
InputDelivery* TakeFirstSighting(bool* first) {
  auto& open = inputDeliveries();
  *first = open.empty() || !open.back().seen;
  if (open.empty()) return nullptr;
  open.back().seen = true;
  return *first ? &open.back() : nullptr;
}

class PmApplication : public QApplication {
 public:
  PmApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* e) override {
    if (!IsFilteredInput(e->type())) return QApplication::notify(receiver, e);
    inputDeliveries().emplace_back();
    struct Close {
      ~Close() { inputDeliveries().pop_back(); }
    } close;
    bool result = QApplication::notify(receiver, e);
    const InputDelivery d = inputDeliveries().back();
    if (e->type() == QEvent::KeyPress && d.leftToQt && !e->isAccepted() && PmWindowFromHwnd(d.leftToQt)) {
      DepthGuard guard;
      WinDefWindowProc(d.leftToQt, WM_CHAR, d.mp1, d.mp2);
    }
    return result;
  }
};

USHORT KeyFlags(Qt::KeyboardModifiers mods) {
  USHORT fs = 0;
  if (mods & Qt::ShiftModifier) fs |= KC_SHIFT;
  if (mods & Qt::ControlModifier) fs |= KC_CTRL;
  if (mods & Qt::AltModifier) fs |= KC_ALT;
  return fs;
}

// The virtual key of a Qt key, or 0 for a plain character key.
USHORT VirtualKey(int key, bool keypad) {
  switch (key) {
    case Qt::Key_Backspace: return VK_BACKSPACE;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Backtab: return VK_BACKTAB;
    case Qt::Key_Return: return VK_NEWLINE;
    case Qt::Key_Enter: return keypad ? VK_ENTER : VK_NEWLINE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CTRL;
    case Qt::Key_Alt: return VK_ALT;
    case Qt::Key_Escape: return VK_ESC;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PAGEUP;
    case Qt::Key_PageDown: return VK_PAGEDOWN;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPSLOCK;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCRLLOCK;
    case Qt::Key_Print: return VK_PRINTSCRN;
    default:
      if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<USHORT>(VK_F1 + (key - Qt::Key_F1));
      return 0;
  }
}

class InputFilter : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* widget = qobject_cast<QWidget*>(o);
    if (!widget) return false;
    HWND hwnd = PmHwndFromWidget(widget);
    if (!hwnd || !IsFilteredInput(e->type())) {
      if (hwnd && e->type() == QEvent::FocusIn) PmSetModelFocus(hwnd);
      if (hwnd && e->type() == QEvent::WindowActivate && widget->isWindow()) PmFocusActivatedFrame(hwnd);
      return false;
    }
    bool first = false;
    InputDelivery* delivery = TakeFirstSighting(&first);
    if (!first) return false;
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        return Mouse(hwnd, widget, static_cast<QMouseEvent*>(e));
      case QEvent::KeyPress:
        return Key(hwnd, static_cast<QKeyEvent*>(e), delivery);
      default:
        return false;
    }
  }

 private:
  bool Deliver(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    DepthGuard guard;
    PmTakeLetQt();
    PmCallWindowProc(hwnd, msg, mp1, mp2);
    return !PmTakeLetQt();
  }

  bool Mouse(HWND hwnd, QWidget* widget, QMouseEvent* e) {
    // Where the pointer was when this event happened, for the tracking a window
    // may start now: by then the pointer may be elsewhere.
    struct Position {
      explicit Position(QPoint at) : previous(mousePosition) { mousePosition = at; }
      ~Position() { mousePosition = previous; }
      std::optional<QPoint> previous;
    } position(e->globalPosition().toPoint());
    QPoint p = e->position().toPoint();
    MPARAM mp1 = MPFROM2SHORT(static_cast<SHORT>(p.x()), static_cast<SHORT>(widget->height() - 1 - p.y()));
    MPARAM mp2 = MPFROM2SHORT(0, KeyFlags(e->modifiers()));
    bool right = e->button() == Qt::RightButton;
    switch (e->type()) {
      case QEvent::MouseMove:
        return Deliver(hwnd, WM_MOUSEMOVE, mp1, mp2);
      case QEvent::MouseButtonPress:
        if (e->button() != Qt::LeftButton && !right) return false;
        return Deliver(hwnd, right ? WM_BUTTON2DOWN : WM_BUTTON1DOWN, mp1, mp2);
      case QEvent::MouseButtonDblClick:
        if (e->button() != Qt::LeftButton && !right) return false;
        return Deliver(hwnd, right ? WM_BUTTON2DBLCLK : WM_BUTTON1DBLCLK, mp1, mp2);
      case QEvent::MouseButtonRelease: {
        if (e->button() != Qt::LeftButton && !right) return false;
        bool eaten = Deliver(hwnd, right ? WM_BUTTON2UP : WM_BUTTON1UP, mp1, mp2);
        if (!PmIsLive(hwnd)) return true;
        bool clickEaten = Deliver(hwnd, right ? WM_BUTTON2CLICK : WM_BUTTON1CLICK, mp1, mp2);
        return eaten && clickEaten;
      }
      default:
        return false;
    }
  }

  bool Key(HWND hwnd, QKeyEvent* e, InputDelivery* delivery) {
    bool keypad = (e->modifiers() & Qt::KeypadModifier) != 0;
    USHORT vk = VirtualKey(e->key(), keypad);
    USHORT fs = KeyFlags(e->modifiers());
    USHORT ch = 0;
    QString text = e->text();
    if (!text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F) {
      QByteArray bytes = text.toLatin1();
      ch = static_cast<UCHAR>(bytes.isEmpty() ? '?' : bytes.at(0));
    } else if ((e->modifiers() & Qt::ControlModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) {
      // Ctrl with a letter: the letter itself, in the case Shift gives.
      bool upper = (e->modifiers() & Qt::ShiftModifier) != 0;
      ch = static_cast<USHORT>((upper ? 'A' : 'a') + (e->key() - Qt::Key_A));
    } else if (vk == VK_NEWLINE || vk == VK_ENTER) {
      ch = '\r';
    } else if (vk == VK_ESC) {
      ch = 0x1B;
    } else if (vk == VK_BACKSPACE) {
      ch = 0x08;
    } else if (vk == VK_TAB) {
      ch = '\t';
    }
    if (vk == 0 && ch == 0) return false;  // a lone modifier or an unknown key
    if (ch) fs |= KC_CHAR;
    if (vk) fs |= KC_VIRTUALKEY;
    if (e->isAutoRepeat()) fs |= KC_PREVDOWN;
    DepthGuard guard;
    PmSetQtKeyInFlight(true);
    bool taken = PmDeliverKey(hwnd, fs, ch, vk);
    PmSetQtKeyInFlight(false);
    if (!taken && delivery) *delivery = InputDelivery{true, hwnd, MPFROMSH2CH(fs, 1, 0), MPFROM2SHORT(ch, vk)};
    return taken;
  }
};

InputFilter* filter() {
  static InputFilter* f = new InputFilter();
  return f;
}

}  // namespace

int PmQtHandlerDepth() { return handlerDepth; }

bool PmMouseEventPosition(QPoint* at) {
  if (!mousePosition) return false;
  *at = *mousePosition;
  return true;
}

QApplication* PmCreateApplication(int& argc, char** argv) { return new PmApplication(argc, argv); }

namespace {
HWND modelFocus = 0;
HWND modelActive = 0;
}  // namespace

void PmSetModelFocus(HWND hwnd) {
  modelFocus = hwnd;
  // The top frame remembers the window in it that has the focus.
  PmWindow* top = nullptr;
  for (PmWindow* w = PmWindowFromHwnd(hwnd); w; w = PmParentWindow(w))
    if (PmIsFrame(w)) top = w;
  if (top && top->hwnd != hwnd) top->focusSave = hwnd;
}
HWND PmModelFocus() { return PmWindowFromHwnd(modelFocus) ? modelFocus : 0; }
void PmSetModelActive(HWND hwnd) { modelActive = hwnd; }
HWND PmModelActive() { return PmWindowFromHwnd(modelActive) ? modelActive : 0; }

void PmAttachWidget(HWND hwnd, QWidget* widget) {
  (void)hwnd;
  widget->setProperty(hwndProperty, static_cast<qulonglong>(hwnd));
  widget->installEventFilter(filter());
  widget->setMouseTracking(true);
}

void PmDetachWidget(QWidget* widget) {
  widget->setProperty(hwndProperty, QVariant());
  widget->removeEventFilter(filter());
}

HWND PmHwndFromWidget(const QWidget* widget) {
  if (!widget) return 0;
  QVariant v = widget->property(hwndProperty);
  if (!v.isValid()) return 0;
  HWND h = static_cast<HWND>(v.toULongLong());
  return PmWindowFromHwnd(h) ? h : 0;
}

QPainter* PmCurrentPaint(HWND hwnd) {
  for (auto it = paintStack().rbegin(); it != paintStack().rend(); ++it)
    if (it->hwnd == hwnd) return it->painter;
  return nullptr;
}

// ---- The plain widget ---------------------------------------------------------------------

PmWidget::PmWidget(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PmWidget::paintEvent(QPaintEvent*) {
  PmWindow* w = PmWindowFromHwnd(hwnd_);
  if (!w) return;
  DepthGuard guard;
  QPainter painter(this);
  if (PmIsFrame(w)) PmPaintFrame(w, painter);
  paintStack().push_back({hwnd_, &painter});
  PmCallWindowProc(hwnd_, WM_PAINT, MPVOID, MPVOID);
  paintStack().pop_back();
}

void PmWidget::closeEvent(QCloseEvent* e) {
  // The window manager's close button is the system menu's Close.
  e->ignore();
  if (PmWindowFromHwnd(hwnd_)) WinPostMsg(hwnd_, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
}

void PmWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  PmWindow* w = PmWindowFromHwnd(hwnd_);
  if (!w || !isWindow()) return;
  // The user sized a top-level window: the model follows.
  if (w->cx != width() || w->cy != height()) {
    DepthGuard guard;
    LONG top = w->y + w->cy;
    WinSetWindowPos(hwnd_, 0, w->x, top - height(), width(), height(), SWP_SIZE | SWP_MOVE);
  }
}

void PmWidget::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  PmWindow* w = PmWindowFromHwnd(hwnd_);
  if (!w || !isWindow()) return;
  LONG x = geometry().x();
  LONG y = PmDesktopHeight() - (geometry().y() + height());
  if (w->x != x || w->y != y) {
    DepthGuard guard;
    WinSetWindowPos(hwnd_, 0, x, y, 0, 0, SWP_MOVE);
  }
}

void PmWidget::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange) {
    PmWindow* w = PmWindowFromHwnd(hwnd_);
    if (w && isWindow()) w->minimized = (windowState() & Qt::WindowMinimized) != 0;
  }
}
