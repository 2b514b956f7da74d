// The spin button control class (WC_SPINBUTTON): a window of the layer whose state
// is a spin button model with an array of values, shown by a spin box widget.
#include <QPointer>

#include "control_internal.h"
#include "spinbutton_model.h"
#include "spinbutton_view.h"

namespace {

struct SpinState : PmControlState, pmspb::SpinHost {
  explicit SpinState(ULONG style) : model(this, style) {}
  void spbChanged() override {
    if (view) view->modelChanged();
  }
  pmspb::SpinModel model;
  QPointer<pmspb::SpinView> view;
};

SpinState* State(PmWindow* w) { return w ? dynamic_cast<SpinState*>(w->control.get()) : nullptr; }

MRESULT EXPENTRY SpinButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  if (!w) return 0;
  SpinState* s = State(w);
  if (msg >= SPBM_OVERRIDESETLIMITS && msg <= SPBM_SETMASTER) return s ? s->model.message(msg, mp1, mp2) : 0;
  if (msg == WM_DESTROY && s && s->view) s->view->detach();
  return PmNativeControlDefault(hwnd, msg, mp1, mp2);
}

QWidget* CreateSpinButton(PmWindow* w, QWidget* parent) {
  auto state = std::make_unique<SpinState>(w->style);
  auto* view = new pmspb::SpinView(&state->model, parent);
  view->setTextConversion([](const std::string& bytes) { return PmTextToQString(bytes); },
                          [](const QString& text) { return PmQStringToText(text); });
  state->view = view;
  w->control = std::move(state);
  return view;
}

const PmControlRegistration registration(WC_SPINBUTTON, SpinButtonProc, CreateSpinButton);

}  // namespace
