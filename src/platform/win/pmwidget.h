// The widgets behind windows (internal): a plain widget for frames, clients and
// dialogs that turns paint, mouse and keyboard events into messages, and the input
// filter that gives every window's procedure the first look at its Qt input.
#pragma once

#include <QWidget>

#include "window_internal.h"

class QApplication;
class QPainter;

class PmWidget : public QWidget {
 public:
  PmWidget(HWND hwnd, QWidget* parent);
  HWND hwnd() const { return hwnd_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  HWND hwnd_;
};

// The process's application: it delivers every key press and click to the input
// filter once, whichever widgets Qt offers it to.
QApplication* PmCreateApplication(int& argc, char** argv);
// Links a widget to its window: the input filter, the handle property.
void PmAttachWidget(HWND hwnd, QWidget* widget);
void PmDetachWidget(QWidget* widget);
// While a window handles a mouse message that the input filter delivers: where on
// the screen the pointer was when the event happened (Qt's coordinates).
bool PmMouseEventPosition(QPoint* at);
// How many widget event handlers are running (deletion waits for 0).
int PmQtHandlerDepth();

// The painter of the WM_PAINT being handled for hwnd, or 0 outside painting.
QPainter* PmCurrentPaint(HWND hwnd);

// Internal hooks of the window family.
void PmMarkLive(HWND hwnd, bool live);
bool PmIsLive(HWND hwnd);
bool PmTakeLetQt();
void PmFlushDeletes();
void PmTextChanged(PmWindow* w);
void PmIconChanged(PmWindow* w);
void PmWindowDestroyed(HWND hwnd);
void PmReadPresParams(PmWindow* w, PVOID presParams);
// Z-order of the children's widgets after a change in the model.
void PmSyncZOrder(HWND parent);
// A key as PM sees it: accelerators first, then WM_CHAR to the focus window.
// Returns true when the layer or a window procedure took it.
bool PmDeliverKey(HWND focus, ULONG fsKC, USHORT ch, USHORT vk);
// The layer's own record of focus and activation (Qt's focus needs an active
// window, which an offscreen or hidden run may not have).
void PmSetModelFocus(HWND hwnd);
// A top frame the user (or the window manager) activated: without a focus window
// in it, it gets one (the window that had it last, else its client).
void PmFocusActivatedFrame(HWND frame);
HWND PmModelFocus();
void PmSetModelActive(HWND hwnd);
HWND PmModelActive();
