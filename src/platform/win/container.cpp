// The container control class (WC_CONTAINER): a window of the layer whose state is
// a container model and whose widget is the details view. CM_* messages go to the
// model; notifications go to the owner as WM_CONTROL; CFA_OWNER cells are drawn by
// the owner through WM_DRAWITEM on a presentation space of the view.
#include <QPainter>
#include <QPointer>

#include "container_model.h"
#include "container_view.h"
#include "control_internal.h"
#include "gpi_internal.h"
#include "pmdrg.h"

namespace {

struct CnrState : PmControlState, pmcnr::CnrHost {
  CnrState(HWND h, ULONG style) : hwnd(h), model(this, style) {}
  void cnrRepaint(bool layout) override {
    if (view) view->modelChanged(layout);
  }
  void cnrNotify(USHORT code, void* data) override { PmNotifyOwner(hwnd, code, MPFROMP(data)); }
  HWND cnrWindow() const override { return hwnd; }

  HWND hwnd;
  pmcnr::CnrModel model;
  QPointer<pmcnr::CnrView> view;
};

CnrState* State(PmWindow* w) { return w ? dynamic_cast<CnrState*>(w->control.get()) : nullptr; }

// The owner draws a cell on a presentation space over the view's painter.
bool DrawItemByOwner(HWND hwnd, QPainter& painter, LONG height, OWNERITEM& item) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  if (!w || !w->owner) return false;
  HPS hps = PmGpiCreatePaintPS(&painter, height);
  item.hwnd = hwnd;
  item.hps = hps;
  MRESULT drawn = PmCallWindowProc(w->owner, WM_DRAWITEM, MPFROMSHORT(w->id), MPFROMP(&item));
  PmGpiDestroyPaintPS(hps);
  return LONGFROMMR(drawn) != 0;
}

MRESULT EXPENTRY ContainerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  if (!w) return 0;
  CnrState* s = State(w);
  if (msg >= CM_ALLOCDETAILFIELDINFO && msg <= CM_SORTRECORD) return s ? s->model.message(msg, mp1, mp2) : 0;
  if (msg == WM_DESTROY && s && s->view) s->view->detach();
  if (msg == WM_CHAR) {
    // Enter belongs to the container (CN_ENTER) when the user types it on the view.
    ULONG fs = SHORT1FROMMP(mp1);
    USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
    if ((vk == VK_NEWLINE || vk == VK_ENTER) && PmQtKeyInFlight()) return PmLetQtHandle();
    // Enter sent as a message (by another program or a test) does the same.
    if ((vk == VK_NEWLINE || vk == VK_ENTER) && !(fs & KC_KEYUP) && s) {
      s->model.key(pmcnr::CnrKey::Enter, {});
      return MRFROMLONG(TRUE);
    }
  }
  return PmNativeControlDefault(hwnd, msg, mp1, mp2);
}

}  // namespace

MRESULT PmContainerDragAt(HWND hwnd, struct _DRAGINFO* info, LONG x, LONG y, USHORT code) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  CnrState* s = State(w);
  if (!s || !w->owner) return 0;
  (void)x;  // a record's line spans the width
  const size_t index = s->model.indexAtY(y);
  CNRDRAGINFO drag{info, index < s->model.recordCount() ? s->model.record(index) : nullptr};
  return PmCallWindowProc(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, code), MPFROMP(&drag));
}

namespace {

QWidget* CreateContainer(PmWindow* w, QWidget* parent) {
  auto state = std::make_unique<CnrState>(w->hwnd, w->style);
  auto* view = new pmcnr::CnrView(&state->model, parent);
  state->view = view;
  HWND hwnd = w->hwnd;
  view->setDrawItem([hwnd](QPainter& p, LONG height, OWNERITEM& item) { return DrawItemByOwner(hwnd, p, height, item); });
  view->setIconPixmap([](HPOINTER h) { return h != 0 ? PmPointerPixmap(h) : QPixmap(); });
  view->setTextToQString([](const std::string& bytes) { return PmTextToQString(bytes); });
  view->setDropTarget([hwnd](LONG x, LONG y, bool drop) { return PmDeliverDrag(hwnd, x, y, drop); });
  w->control = std::move(state);
  return view;
}

const PmControlRegistration registration(WC_CONTAINER, ContainerProc, CreateContainer);

}  // namespace
