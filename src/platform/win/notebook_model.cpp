#include "notebook_model.h"

#include "window_internal.h"

#include <algorithm>
#include <cstring>

namespace pmnbk {

namespace {

MRESULT fail() { return MRFROMLONG(BOOKERR_INVALID_PARAMETERS); }

// The slot of a colour: the ...INDEX and RGB forms of one colour share it.
size_t colorSlot(ULONG which) { return (which - 1) / 2; }

MRESULT copyText(const std::string& text, BOOKTEXT* out) {
  if (out == nullptr) return MRFROMLONG(static_cast<ULONG>(text.size()));
  if (out->pString == nullptr || out->textLen == 0) return MRFROMLONG(static_cast<ULONG>(text.size()));
  size_t n = std::min<size_t>(text.size(), out->textLen - 1);
  std::memcpy(out->pString, text.data(), n);
  out->pString[n] = '\0';
  return MRFROMLONG(static_cast<ULONG>(n));
}

}  // namespace

void NotebookModel::changed(bool pages) {
  if (host_ != nullptr) host_->nbkRepaint(pages);
}

size_t NotebookModel::indexOf(ULONG id) const {
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (pages_[i].id == id) return i;
  }
  return npos;
}

size_t NotebookModel::topIndex() const { return indexOf(topId_); }

void NotebookModel::turnTo(size_t index) {
  if (index >= pages_.size() || pages_[index].id == topId_) return;
  topId_ = pages_[index].id;
  changed(true);
}

const NotebookColor& NotebookModel::color(ULONG which) const { return colors_[colorSlot(which)]; }

MRESULT NotebookModel::message(ULONG msg, MPARAM mp1, MPARAM mp2) {
  ULONG id = LONGFROMMP(mp1);
  switch (msg) {
    case BKM_INSERTPAGE: {
      USHORT style = SHORT1FROMMP(mp2);
      USHORT order = SHORT2FROMMP(mp2);
      size_t at;
      if (order == BKA_LAST) at = pages_.size();
      else if (order == BKA_FIRST) at = 0;
      else if (order == BKA_NEXT || order == BKA_PREV) {
        size_t ref = indexOf(id);
        if (ref == npos) return 0;
        at = order == BKA_NEXT ? ref + 1 : ref;
      } else {
        return 0;
      }
      Page page{nextId_++, style, std::string(), std::string(), 0, 0};
      pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(at), page);
      // The first page of an empty notebook comes on top.
      if (topIndex() == npos) topId_ = page.id;
      changed(true);
      return MRFROMLONG(page.id);
    }
    case BKM_DELETEPAGE: {
      USHORT which = SHORT1FROMMP(mp2);
      if (which == BKA_ALL) {
        pages_.clear();
        topId_ = 0;
      } else {
        size_t i = indexOf(id);
        if (i == npos) return MRFROMLONG(FALSE);
        size_t end = i + 1;
        // BKA_TAB: the page and the pages after it up to the next page with a tab.
        if (which == BKA_TAB) {
          while (end < pages_.size() && !(pages_[end].style & (BKA_MAJOR | BKA_MINOR))) ++end;
        }
        bool topGone = topIndex() >= i && topIndex() < end;
        pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(i), pages_.begin() + static_cast<std::ptrdiff_t>(end));
        if (topGone) topId_ = pages_.empty() ? 0 : pages_[std::min(i, pages_.size() - 1)].id;
      }
      changed(true);
      return MRFROMLONG(TRUE);
    }
    case BKM_TURNTOPAGE: {
      size_t i = indexOf(id);
      if (i == npos) return MRFROMLONG(FALSE);
      turnTo(i);
      return MRFROMLONG(TRUE);
    }
    case BKM_QUERYPAGECOUNT:
      return MRFROMLONG(static_cast<ULONG>(pages_.size()));
    case BKM_QUERYPAGEID: {
      USHORT order = SHORT1FROMMP(mp2);
      USHORT kind = SHORT2FROMMP(mp2) & (BKA_MAJOR | BKA_MINOR);
      auto matches = [&](size_t i) { return kind == 0 || (pages_[i].style & kind) != 0; };
      if (order == BKA_TOP) return MRFROMLONG(topId_);
      if (order == BKA_FIRST || order == BKA_LAST) {
        for (size_t n = 0; n < pages_.size(); ++n) {
          size_t i = order == BKA_FIRST ? n : pages_.size() - 1 - n;
          if (matches(i)) return MRFROMLONG(pages_[i].id);
        }
        return 0;
      }
      size_t ref = indexOf(id);
      if (ref == npos || (order != BKA_NEXT && order != BKA_PREV)) return fail();
      if (order == BKA_NEXT) {
        for (size_t i = ref + 1; i < pages_.size(); ++i) {
          if (matches(i)) return MRFROMLONG(pages_[i].id);
        }
      } else {
        for (size_t i = ref; i-- > 0;) {
          if (matches(i)) return MRFROMLONG(pages_[i].id);
        }
      }
      return 0;
    }
    case BKM_QUERYPAGEWINDOWHWND:
    case BKM_QUERYPAGEDATA:
    case BKM_QUERYPAGESTYLE: {
      size_t i = indexOf(id);
      if (i == npos) return fail();
      if (msg == BKM_QUERYPAGEWINDOWHWND) return MRFROMLONG(pages_[i].window);
      if (msg == BKM_QUERYPAGEDATA) return MRFROMLONG(pages_[i].data);
      return MRFROMLONG(pages_[i].style);
    }
    case BKM_QUERYTABTEXT:
    case BKM_QUERYSTATUSLINETEXT: {
      size_t i = indexOf(id);
      if (i == npos) return fail();
      return copyText(msg == BKM_QUERYTABTEXT ? pages_[i].tabText : pages_[i].statusText,
                      static_cast<BOOKTEXT*>(PVOIDFROMMP(mp2)));
    }
    case BKM_SETPAGEWINDOWHWND:
    case BKM_SETPAGEDATA:
    case BKM_SETTABTEXT:
    case BKM_SETSTATUSLINETEXT: {
      size_t i = indexOf(id);
      if (i == npos) return MRFROMLONG(FALSE);
      Page& page = pages_[i];
      if (msg == BKM_SETPAGEWINDOWHWND) page.window = HWNDFROMMP(mp2);
      else if (msg == BKM_SETPAGEDATA) page.data = LONGFROMMP(mp2);
      else {
        const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
        (msg == BKM_SETTABTEXT ? page.tabText : page.statusText) = text != nullptr ? text : "";
      }
      changed(msg == BKM_SETPAGEWINDOWHWND);
      return MRFROMLONG(TRUE);
    }
    case BKM_SETDIMENSIONS: {
      SIZEL size{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)};
      USHORT which = SHORT1FROMMP(mp2);
      if (which == BKA_MAJORTAB) majorTab_ = size;
      else if (which == BKA_MINORTAB) minorTab_ = size;
      else if (which != BKA_PAGEBUTTON) return MRFROMLONG(FALSE);
      changed(false);
      return MRFROMLONG(TRUE);
    }
    case BKM_SETNOTEBOOKCOLORS: {
      ULONG which = LONGFROMMP(mp2);
      if (which < BKA_BACKGROUNDPAGECOLORINDEX || which > BKA_FOREGROUNDMINORCOLOR) return MRFROMLONG(FALSE);
      NotebookColor& c = colors_[colorSlot(which)];
      c.set = true;
      c.isIndex = (which % 2) == 1;
      c.value = static_cast<LONG>(LONGFROMMP(mp1));
      changed(false);
      return MRFROMLONG(TRUE);
    }
    case BKM_INVALIDATETABS:
      changed(false);
      return MRFROMLONG(TRUE);
    default:
      // Tab bitmaps and page rectangle calculations are not used here.
      PM_UNSUPPORTED("notebook message");
      return 0;
  }
}

}  // namespace pmnbk
