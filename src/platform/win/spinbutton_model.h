// The state of one spin button without any display: its array of values (copied,
// so the caller's array may go), the current index, and the text typed into an
// editable one. An index outside the array is kept as given and read back
// unchanged; the field then shows no text.
#pragma once

#include <string>
#include <vector>

#include "pmwin.h"

namespace pmspb {

class SpinHost {
 public:
  virtual ~SpinHost() = default;
  virtual void spbChanged() = 0;  // the shown text changed
};

class SpinModel {
 public:
  SpinModel(SpinHost* host, ULONG style) : host_(host), style_(style) {}
  MRESULT message(ULONG msg, MPARAM mp1, MPARAM mp2);

  ULONG style() const { return style_; }
  bool readOnly() const { return (style_ & SPBS_READONLY) != 0; }
  LONG index() const { return index_; }
  const std::vector<std::string>& values() const { return values_; }
  // What the field shows: the typed text of an editable field, else the entry at
  // the current index, empty when the index is outside the array.
  std::string text() const;
  bool inArray(LONG index) const { return index >= 0 && index < static_cast<LONG>(values_.size()); }

  // From the display: the arrows or keys, and typing into an editable field.
  void spin(LONG steps);
  void setTypedText(const std::string& text);

 private:
  void changed();
  bool takeTypedText();

  SpinHost* host_;
  ULONG style_;
  std::vector<std::string> values_;
  LONG index_ = 0;
  bool typed_ = false;
  std::string typedText_;
  ULONG textLimit_ = 0;
};

}  // namespace pmspb
