#include "spinbutton_view.h"

#include <QLineEdit>

namespace pmspb {

SpinView::SpinView(SpinModel* model, QWidget* parent) : QAbstractSpinBox(parent), model_(model) {
  toQString_ = [](const std::string& bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); };
  fromQString_ = [](const QString& text) { return text.toStdString(); };
  setReadOnly(model->readOnly());
  // Read-only still spins with the arrows and keys, as the system's read-only spin
  // buttons do; only typing is refused.
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setAccelerated((model->style() & SPBS_FASTSPIN) != 0);
  if (model->style() & SPBS_JUSTRIGHT) setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  else if ((model->style() & SPBS_JUSTCENTER) == SPBS_JUSTCENTER) setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!syncing_ && model_ != nullptr) model_->setTypedText(fromQString_(text));
  });
  modelChanged();
}

void SpinView::setTextConversion(SpinTextToQString in, SpinQStringToText out) {
  toQString_ = std::move(in);
  fromQString_ = std::move(out);
  modelChanged();
}

void SpinView::modelChanged() {
  if (model_ == nullptr) return;
  syncing_ = true;
  lineEdit()->setText(toQString_(model_->text()));
  syncing_ = false;
  update();
}

void SpinView::stepBy(int steps) {
  if (model_ == nullptr) return;
  model_->spin(steps);
  modelChanged();
}

QAbstractSpinBox::StepEnabled SpinView::stepEnabled() const {
  if (model_ == nullptr) return StepNone;
  const auto& values = model_->values();
  if (values.empty()) return StepNone;
  LONG last = static_cast<LONG>(values.size()) - 1;
  StepEnabled e = StepNone;
  // From outside the array both arrows lead back into it.
  if (model_->index() < last || model_->index() > last) e |= StepUpEnabled;
  if (model_->index() > 0 || model_->index() < 0) e |= StepDownEnabled;
  return e;
}

}  // namespace pmspb
