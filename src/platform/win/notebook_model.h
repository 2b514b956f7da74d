// The state of one notebook window without any display: its pages in order (each
// with a status line, a tab text, a page window and a data word), the page on top,
// the tab dimensions and colours, and the answers to every BKM_* message.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pmwin.h"

namespace pmnbk {

class NotebookHost {
 public:
  virtual ~NotebookHost() = default;
  // Something visible changed; `pages` when the page on top or a page window did.
  virtual void nbkRepaint(bool pages) = 0;
};

struct Page {
  ULONG id;
  USHORT style;  // BKA_MAJOR, BKA_MINOR, BKA_STATUSTEXTON
  std::string statusText;
  std::string tabText;
  HWND window;
  ULONG data;
};

// A colour as given: a CLR_ index or an RGB value; unset until given.
struct NotebookColor {
  bool set = false;
  bool isIndex = false;
  LONG value = 0;
};

class NotebookModel {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  explicit NotebookModel(NotebookHost* host) : host_(host) {}
  MRESULT message(ULONG msg, MPARAM mp1, MPARAM mp2);

  const std::vector<Page>& pages() const { return pages_; }
  size_t topIndex() const;  // npos when there are no pages
  void turnTo(size_t index);
  SIZEL majorTabSize() const { return majorTab_; }
  // Colours by their BKA_ name without "INDEX": BKA_BACKGROUNDPAGECOLOR and so on.
  const NotebookColor& color(ULONG which) const;

 private:
  size_t indexOf(ULONG id) const;
  void changed(bool pages);

  NotebookHost* host_;
  std::vector<Page> pages_;
  ULONG topId_ = 0;
  ULONG nextId_ = 1;
  SIZEL majorTab_{0, 0};
  SIZEL minorTab_{0, 0};
  NotebookColor colors_[5];
};

}  // namespace pmnbk
