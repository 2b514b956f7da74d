#include "spinbutton_model.h"

#include "window_internal.h"

#include <algorithm>
#include <cstring>

namespace pmspb {

void SpinModel::changed() {
  if (host_ != nullptr) host_->spbChanged();
}

std::string SpinModel::text() const {
  if (typed_) return typedText_;
  return inArray(index_) ? values_[static_cast<size_t>(index_)] : std::string();
}

void SpinModel::spin(LONG steps) {
  if (values_.empty() || steps == 0) return;
  LONG last = static_cast<LONG>(values_.size()) - 1;
  takeTypedText();
  // From outside the array the first step lands on the nearer end.
  if (index_ > last) index_ = last;
  else if (index_ < 0) index_ = 0;
  else index_ = std::clamp<LONG>(index_ + steps, 0, last);
  changed();
}

void SpinModel::setTypedText(const std::string& text) {
  if (readOnly()) return;
  typed_ = true;
  typedText_ = textLimit_ != 0 && text.size() > textLimit_ ? text.substr(0, textLimit_) : text;
}

// An editable field's text becomes the current value when it names an entry.
bool SpinModel::takeTypedText() {
  if (!typed_) return true;
  auto it = std::find(values_.begin(), values_.end(), typedText_);
  if (it == values_.end()) return false;
  index_ = static_cast<LONG>(it - values_.begin());
  typed_ = false;
  return true;
}

MRESULT SpinModel::message(ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case SPBM_SETARRAY: {
      auto* array = static_cast<char* const*>(PVOIDFROMMP(mp1));
      USHORT count = SHORT1FROMMP(mp2);
      if (array == nullptr && count != 0) return MRFROMLONG(FALSE);
      values_.clear();
      for (USHORT i = 0; i < count; ++i) values_.emplace_back(array[i] != nullptr ? array[i] : "");
      index_ = 0;
      typed_ = false;
      changed();
      return MRFROMLONG(TRUE);
    }
    case SPBM_SETCURRENTVALUE: {
      // The value is kept even outside the array (the caller reads it back as
      // given); the answer tells whether it names an entry.
      index_ = static_cast<LONG>(LONGFROMMP(mp1));
      typed_ = false;
      changed();
      return MRFROMLONG(inArray(index_) ? TRUE : FALSE);
    }
    case SPBM_QUERYVALUE: {
      USHORT size = SHORT1FROMMP(mp2);
      USHORT how = SHORT2FROMMP(mp2);
      bool valid = true;
      if (how != SPBQ_DONOTUPDATE) valid = takeTypedText();
      if (how == SPBQ_ALWAYSUPDATE && !valid) typed_ = false;
      void* out = PVOIDFROMMP(mp1);
      if (out != nullptr) {
        if (size == 0) {
          LONG value = index_;
          std::memcpy(out, &value, sizeof value);
        } else {
          std::string shown = text();
          size_t n = std::min<size_t>(shown.size(), size - 1u);
          std::memcpy(out, shown.data(), n);
          static_cast<char*>(out)[n] = '\0';
        }
      }
      if (!valid) changed();
      return MRFROMLONG(valid ? TRUE : FALSE);
    }
    case SPBM_SPINUP:
      spin(static_cast<LONG>(LONGFROMMP(mp1)));
      return MRFROMLONG(TRUE);
    case SPBM_SPINDOWN:
      spin(-static_cast<LONG>(LONGFROMMP(mp1)));
      return MRFROMLONG(TRUE);
    case SPBM_SETTEXTLIMIT:
      textLimit_ = SHORT1FROMMP(mp1);
      return MRFROMLONG(TRUE);
    default:
      // Numeric limits and master/servant groups are not used here.
      PM_UNSUPPORTED("spin button message");
      return 0;
  }
}

}  // namespace pmspb
