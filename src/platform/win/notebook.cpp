// The notebook control class (WC_NOTEBOOK): a window of the layer whose state is a
// notebook model and whose widget shows the tabs, the page area and the status
// line. The page on top shows its page window in the page area; the others' page
// windows are hidden.
#include <QPointer>
#include <vector>

#include "control_internal.h"
#include "notebook_model.h"
#include "notebook_view.h"

namespace {

struct NotebookState : PmControlState, pmnbk::NotebookHost {
  NotebookState(HWND h) : hwnd(h), model(this) {}
  void nbkRepaint(bool pages) override;
  void placePages();

  HWND hwnd;
  pmnbk::NotebookModel model;
  QPointer<pmnbk::NotebookView> view;
  std::vector<HWND> placed;  // page windows this notebook has shown or hidden
};

NotebookState* State(PmWindow* w) { return w ? dynamic_cast<NotebookState*>(w->control.get()) : nullptr; }

void NotebookState::nbkRepaint(bool pages) {
  if (view) view->modelChanged();
  if (pages) placePages();
}

// The page on top fills the page area (its window keeps its own size unless the
// page was inserted with BKA_AUTOPAGESIZE, then it is sized to the area).
void NotebookState::placePages() {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  if (!w || !view) return;
  size_t top = model.topIndex();
  QRect area = view->pageRect();
  // The window of a deleted page stays the caller's, but it is no page any more.
  for (HWND page : placed) {
    bool kept = false;
    for (const pmnbk::Page& p : model.pages()) kept = kept || p.window == page;
    if (!kept && PmWindowFromHwnd(page)) WinShowWindow(page, FALSE);
  }
  placed.clear();
  for (const pmnbk::Page& p : model.pages()) {
    if (p.window != 0) placed.push_back(p.window);
  }
  for (size_t i = 0; i < model.pages().size(); ++i) {
    const pmnbk::Page& page = model.pages()[i];
    if (page.window == 0 || !PmWindowFromHwnd(page.window)) continue;
    if (i != top) {
      WinShowWindow(page.window, FALSE);
      continue;
    }
    SWP swp{};
    WinQueryWindowPos(page.window, &swp);
    LONG cx = (page.style & BKA_AUTOPAGESIZE) ? area.width() : swp.cx;
    LONG cy = (page.style & BKA_AUTOPAGESIZE) ? area.height() : swp.cy;
    LONG y = w->cy - area.top() - cy;  // PM: from the notebook's bottom edge
    WinSetWindowPos(page.window, HWND_TOP, area.left(), y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
  }
}

MRESULT EXPENTRY NotebookProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  if (!w) return 0;
  NotebookState* s = State(w);
  if (msg >= BKM_CALCPAGERECT && msg <= BKM_QUERYSTATUSLINETEXT) return s ? s->model.message(msg, mp1, mp2) : 0;
  if (msg == WM_DESTROY && s && s->view) s->view->detach();
  if (msg == WM_SIZE && s) {
    MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
    s->placePages();
    return r;
  }
  return PmNativeControlDefault(hwnd, msg, mp1, mp2);
}

QWidget* CreateNotebook(PmWindow* w, QWidget* parent) {
  auto state = std::make_unique<NotebookState>(w->hwnd);
  auto* view = new pmnbk::NotebookView(&state->model, w->style, parent);
  view->setColorMapping([](const pmnbk::NotebookColor& c) {
    LONG rgb = c.isIndex ? PmColorIndexToRgb(c.value) : c.value;
    return QColor::fromRgb(static_cast<QRgb>(rgb) | 0xFF000000u);
  });
  view->setTextToQString([](const std::string& bytes) { return PmTextToQString(bytes); });
  state->view = view;
  w->control = std::move(state);
  return view;
}

const PmControlRegistration registration(WC_NOTEBOOK, NotebookProc, CreateNotebook);

}  // namespace
