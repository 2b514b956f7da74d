// Message boxes: a Qt message box on the main thread (also for other threads,
// which wait); the test hook of the seam answers first when one is installed.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>

#include <mutex>

#include "queue_internal.h"
#include "snapshot_internal.h"
#include "window_internal.h"

namespace {

struct ButtonSpec {
  QMessageBox::StandardButton button;
  ULONG id;
};

std::vector<ButtonSpec> ButtonsOf(ULONG style) {
  switch (style & 0x000Fu) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, MBID_OK}, {QMessageBox::Cancel, MBID_CANCEL}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, MBID_RETRY}, {QMessageBox::Cancel, MBID_CANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{QMessageBox::Abort, MBID_ABORT}, {QMessageBox::Retry, MBID_RETRY}, {QMessageBox::Ignore, MBID_IGNORE}};
    case MB_YESNO: return {{QMessageBox::Yes, MBID_YES}, {QMessageBox::No, MBID_NO}};
    case MB_YESNOCANCEL:
      return {{QMessageBox::Yes, MBID_YES}, {QMessageBox::No, MBID_NO}, {QMessageBox::Cancel, MBID_CANCEL}};
    case MB_CANCEL: return {{QMessageBox::Cancel, MBID_CANCEL}};
    case MB_ENTER: return {{QMessageBox::Ok, MBID_ENTER}};
    case MB_ENTERCANCEL: return {{QMessageBox::Ok, MBID_ENTER}, {QMessageBox::Cancel, MBID_CANCEL}};
    default: return {{QMessageBox::Ok, MBID_OK}};
  }
}

std::vector<ButtonSpec> BuildBox(QMessageBox& box, PCSZ text, PCSZ caption, ULONG style) {
  box.setWindowTitle(PmTextToQString(caption ? caption : ""));
  box.setText(PmTextToQString(text ? text : ""));
  switch (style & 0x00F0u) {
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  auto specs = ButtonsOf(style);
  QMessageBox::StandardButtons buttons;
  for (auto& s : specs) buttons |= s.button;
  box.setStandardButtons(buttons);
  // The ipc family shows the buttons to other processes under these ids.
  for (auto& s : specs)
    if (auto* b = box.button(s.button)) b->setProperty("pmMbid", static_cast<uint>(s.id));
  if ((style & 0xFu) == MB_ENTER || (style & 0xFu) == MB_ENTERCANCEL)
    if (auto* ok = box.button(QMessageBox::Ok)) ok->setText("Enter");
  size_t def = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
  if (def < specs.size()) box.setDefaultButton(specs[def].button);
  // Esc answers Cancel, or No, or the only button.
  for (auto& s : specs)
    if (s.id == MBID_CANCEL || (s.id == MBID_NO && !(buttons & QMessageBox::Cancel))) box.setEscapeButton(s.button);
  if (specs.size() == 1) box.setEscapeButton(specs[0].button);
  return specs;
}

// The window a box is centred on: its owner's top-level window while that is on
// the screen; none (the screen) while it is hidden or minimized, or the box would
// open where the hidden window last was. A box of a floating window floats too, so
// that it never opens behind it.
QWidget* PrepareBoxParent(HWND owner, bool* floating) {
  PmWindow* top = PmTopLevelOf(PmWindowFromHwnd(owner));
  *floating = top && (top->style & WS_TOPMOST);
  if (!top || !top->widget || !top->widget->isVisible() || top->minimized) return nullptr;
  return top->widget;
}

ULONG ShowBox(HWND owner, PCSZ text, PCSZ caption, ULONG style) {
  bool floating = false;
  QMessageBox box(PrepareBoxParent(owner, &floating));
  if (floating) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  auto specs = BuildBox(box, text, caption, style);
  // A box shown before any window (a message of start-up) is reachable by other
  // processes too: the process takes its place among them now.
  PmProcessTag();
  PmModalOfThread killable([&box] { box.reject(); });
  PmQtModalScope scope;
  int r = box.exec();
  for (auto& s : specs)
    if (r == s.button) return s.id;
  // Closed without a button (its thread was killed): the escape answer.
  for (auto& s : specs)
    if (s.id == MBID_CANCEL || s.id == MBID_NO) return s.id;
  return specs.front().id;
}

}  // namespace

BOOL PmSaveMessageBoxImage(HWND owner, PCSZ text, PCSZ caption, ULONG style, PCSZ path) {
  if (!path) return FALSE;
  return PmOnMain([&]() -> BOOL {
    QWidget* parent = nullptr;
    if (QWidget* w = PmWidgetFromHwnd(owner)) parent = w->window();
    QMessageBox box(parent);
    BuildBox(box, text, caption, style);
    box.show();
    QCoreApplication::processEvents();
    QImage shot = PmWithCaption(box.grab().toImage(), box.windowTitle(), QPixmap(), true);
    box.hide();
    return shot.save(QString::fromLocal8Bit(path), "PNG") ? TRUE : FALSE;
  });
}

ULONG PmShowRealMessageBox(const PmMessageBoxCall& call) {
  ULONG result = MBID_ERROR;
  if (!PmRunOnMainThread([&] { result = ShowBox(call.owner, call.text, call.caption, call.style); })) return MBID_ERROR;
  return result;
}

// Through the seam, so that the test hook answers boxes of every kind of program.
ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG id, ULONG style) {
  return PmShowMessageBox(PmMessageBoxCall{parent, owner, text, caption, id, style});
}
