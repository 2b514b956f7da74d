// The widget that shows a spin button: a text field with up and down arrows. A
// read-only one cannot be typed into; the arrows and keys step through the array.
#pragma once

#include <QAbstractSpinBox>
#include <functional>

#include "spinbutton_model.h"

namespace pmspb {

using SpinTextToQString = std::function<QString(const std::string& bytes)>;
using SpinQStringToText = std::function<std::string(const QString& text)>;

class SpinView : public QAbstractSpinBox {
 public:
  SpinView(SpinModel* model, QWidget* parent);
  void setTextConversion(SpinTextToQString in, SpinQStringToText out);
  void modelChanged();
  // The window is going: the view shows and answers nothing more.
  void detach() {
    model_ = nullptr;
    hide();
    setEnabled(false);
  }
  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  SpinModel* model_;
  SpinTextToQString toQString_;
  SpinQStringToText fromQString_;
  bool syncing_ = false;
};

}  // namespace pmspb
