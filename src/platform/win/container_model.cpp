#include "container_model.h"

#include "window_internal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pmcnr {

namespace {

MRESULT failRecord() { return reinterpret_cast<MRESULT>(static_cast<intptr_t>(-1)); }
MRESULT failCount() { return MRFROMLONG(static_cast<ULONG>(-1)); }
bool isOrder(const void* p, ULONG order) { return reinterpret_cast<uintptr_t>(p) == order; }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Finds `needle` in `text` as a substring, or only at its start with `prefix`.
bool textMatches(const char* text, const char* needle, bool prefix, bool caseSensitive) {
  if (text == nullptr) return false;
  size_t n = std::strlen(needle);
  size_t len = std::strlen(text);
  if (n > len) return false;
  size_t last = prefix ? 0 : len - n;
  for (size_t at = 0; at <= last; ++at) {
    size_t i = 0;
    if (caseSensitive) {
      while (i < n && text[at + i] == needle[i]) ++i;
    } else {
      while (i < n && lowerAscii(text[at + i]) == lowerAscii(needle[i])) ++i;
    }
    if (i == n) return true;
  }
  return false;
}

template <typename T>
T readAt(const RECORDCORE* record, ULONG offset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const char*>(record) + offset, sizeof value);
  return value;
}

}  // namespace

CnrModel::CnrModel(CnrHost* host, ULONG style) : host_(host), style_(style) {
  info_.cb = sizeof(CNRINFO);
  info_.flWindowAttr = CV_ICON;
  info_.xVertSplitbar = -1;
}

void CnrModel::repaint(bool layout) {
  if (layout) ++layoutGeneration_;
  if (host_ != nullptr) host_->cnrRepaint(layout);
}

MRESULT CnrModel::message(ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case CM_ALLOCRECORD:
      return allocChain<RECORDCORE>(ItemKind::Record, sizeof(RECORDCORE) + LONGFROMMP(mp1), SHORT1FROMMP(mp2),
                                    &RECORDCORE::preccNextRecord);
    case CM_FREERECORD:
      return freeItems(ItemKind::Record, static_cast<void* const*>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2));
    case CM_INSERTRECORD:
      return insertRecord(static_cast<PRECORDCORE>(PVOIDFROMMP(mp1)), static_cast<const RECORDINSERT*>(PVOIDFROMMP(mp2)));
    case CM_REMOVERECORD:
      return removeRecord(static_cast<PRECORDCORE*>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    case CM_QUERYRECORD:
      if (SHORT2FROMMP(mp2) != CMA_ITEMORDER && SHORT2FROMMP(mp2) != CMA_ZORDER) return failRecord();
      return queryRecord(static_cast<PRECORDCORE>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2));
    case CM_QUERYRECORDEMPHASIS:
      return queryRecordEmphasis(static_cast<PRECORDCORE>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2));
    case CM_SETRECORDEMPHASIS:
      return setRecordEmphasis(static_cast<PRECORDCORE>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2) != 0, SHORT2FROMMP(mp2));
    case CM_SORTRECORD:
      return sortRecord(reinterpret_cast<PFNCNRSORT>(PVOIDFROMMP(mp1)), PVOIDFROMMP(mp2));
    case CM_SEARCHSTRING:
      return searchString(static_cast<const SEARCHSTRING*>(PVOIDFROMMP(mp1)), static_cast<PRECORDCORE>(PVOIDFROMMP(mp2)));
    case CM_QUERYCNRINFO:
      return queryCnrInfo(static_cast<PCNRINFO>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2));
    case CM_SETCNRINFO:
      return setCnrInfo(static_cast<const CNRINFO*>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2));
    case CM_ALLOCDETAILFIELDINFO:
      return allocChain<FIELDINFO>(ItemKind::Field, sizeof(FIELDINFO), SHORT1FROMMP(mp1), &FIELDINFO::pNextFieldInfo);
    case CM_FREEDETAILFIELDINFO:
      return freeItems(ItemKind::Field, static_cast<void* const*>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2));
    case CM_INSERTDETAILFIELDINFO:
      return insertFieldInfo(static_cast<PFIELDINFO>(PVOIDFROMMP(mp1)), static_cast<const FIELDINFOINSERT*>(PVOIDFROMMP(mp2)));
    case CM_REMOVEDETAILFIELDINFO:
      return removeFieldInfo(static_cast<PFIELDINFO*>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    case CM_QUERYDETAILFIELDINFO:
      return queryFieldInfo(static_cast<PFIELDINFO>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2));
    case CM_INVALIDATEDETAILFIELDINFO:
      repaint(true);
      return MRFROMLONG(TRUE);
    case CM_INVALIDATERECORD:
      // Texts may have changed under the same pointers: widths are measured again.
      repaint(true);
      return MRFROMLONG(TRUE);
    case CM_ARRANGE:
      // The details view has one arrangement: lines in item order.
      repaint();
      return MRFROMLONG(TRUE);
    case CM_QUERYVIEWPORTRECT:
      return queryViewportRect(static_cast<PRECTL>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2) != 0);
    case CM_QUERYRECORDRECT:
      return queryRecordRect(static_cast<PRECTL>(PVOIDFROMMP(mp1)), static_cast<const QUERYRECORDRECT*>(PVOIDFROMMP(mp2)));
    case CM_SCROLLWINDOW:
      return scrollWindow(SHORT1FROMMP(mp1), static_cast<LONG>(LONGFROMMP(mp2)));
    default:
      // Icon, name and tree views, filtering and drag images are not used here.
      PM_UNSUPPORTED("container message");
      return 0;
  }
}

// ---- Records ----------------------------------------------------------------------

// Records and columns come as a chain linked through `next`, each with its cb set.
template <typename T>
MRESULT CnrModel::allocChain(ItemKind kind, size_t bytes, ULONG count, T* T::*next) {
  if (count == 0) return 0;
  std::vector<void*> items(count);
  if (!heap_.allocate(kind, bytes, count, items.data())) return 0;
  for (ULONG i = 0; i < count; ++i) {
    auto* item = static_cast<T*>(items[i]);
    item->cb = sizeof(T);
    item->*next = i + 1 < count ? static_cast<T*>(items[i + 1]) : nullptr;
  }
  return MRFROMP(items[0]);
}

// Frees items that are not inserted; any other pointer in the list refuses all.
MRESULT CnrModel::freeItems(ItemKind kind, void* const* list, ULONG count) {
  if (list == nullptr) return MRFROMLONG(FALSE);
  for (ULONG i = 0; i < count; ++i) {
    ItemHead* head = heap_.headOf(list[i], kind);
    if (head == nullptr || head->inserted) return MRFROMLONG(FALSE);
  }
  for (ULONG i = 0; i < count; ++i) {
    if (heap_.headOf(list[i], kind) != nullptr) heap_.release(list[i]);
  }
  return MRFROMLONG(TRUE);
}

ItemHead* CnrModel::insertedHead(const RECORDCORE* record) const {
  ItemHead* head = heap_.headOf(record, ItemKind::Record);
  return (head != nullptr && head->inserted) ? head : nullptr;
}

size_t CnrModel::indexOf(const RECORDCORE* record) const {
  ItemHead* head = insertedHead(record);
  return head != nullptr ? head->index : npos;
}

void CnrModel::reindex(size_t from) {
  for (size_t i = from; i < order_.size(); ++i) heap_.headOf(order_[i], ItemKind::Record)->index = i;
}

MRESULT CnrModel::insertRecord(PRECORDCORE first, const RECORDINSERT* ri) {
  if (first == nullptr || ri == nullptr || ri->cRecordsInsert == 0) return 0;
  // Only the flat details view: there are no parent records.
  if (ri->pRecordParent != nullptr) return 0;
  size_t at;
  if (isOrder(ri->pRecordOrder, CMA_END)) {
    at = order_.size();
  } else if (isOrder(ri->pRecordOrder, CMA_FIRST)) {
    at = 0;
  } else {
    size_t after = indexOf(ri->pRecordOrder);
    if (after == npos) return 0;
    at = after + 1;
  }
  // Check the whole chain before changing anything, so a bad chain inserts nothing.
  // Each record's head is looked up once.
  std::vector<RECORDCORE*> chain;
  std::vector<ItemHead*> heads;
  chain.reserve(ri->cRecordsInsert);
  heads.reserve(ri->cRecordsInsert);
  RECORDCORE* record = first;
  bool complete = true;
  for (ULONG i = 0; i < ri->cRecordsInsert; ++i) {
    ItemHead* head = heap_.headOf(record, ItemKind::Record);
    if (head == nullptr || head->inserted) {  // foreign, already shown, or met twice
      complete = false;
      break;
    }
    head->inserted = 2;
    chain.push_back(record);
    heads.push_back(head);
    record = record->preccNextRecord;
  }
  for (ItemHead* head : heads) head->inserted = complete ? 1 : 0;
  if (!complete) return 0;
  order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(at), chain.begin(), chain.end());
  for (size_t k = 0; k < heads.size(); ++k) heads[k]->index = at + k;
  reindex(at + heads.size());
  if (ri->fInvalidateRecord) repaint(true);
  return MRFROMLONG(static_cast<ULONG>(order_.size()));
}

// The items a removal names: every inserted one for count 0, else the list, which
// must hold only items inserted in this container.
template <typename T>
bool CnrModel::namedForRemoval(ItemKind kind, T* const* list, ULONG count, const std::vector<T*>& all,
                               std::vector<T*>& out) const {
  if (count == 0) {
    out = all;
    return true;
  }
  if (list == nullptr) return false;
  for (ULONG i = 0; i < count; ++i) {
    ItemHead* head = heap_.headOf(list[i], kind);
    if (head == nullptr || !head->inserted) return false;
  }
  out.assign(list, list + count);
  return true;
}

MRESULT CnrModel::removeRecord(PRECORDCORE* list, ULONG count, ULONG flags) {
  std::vector<RECORDCORE*> removed;
  if (!namedForRemoval(ItemKind::Record, list, count, order_, removed)) return failCount();
  size_t firstChanged = order_.size();
  for (RECORDCORE* record : removed) {
    ItemHead* head = heap_.headOf(record, ItemKind::Record);
    if (!head->inserted) continue;  // listed twice
    head->inserted = 0;
    firstChanged = std::min(firstChanged, head->index);
    order_[head->index] = nullptr;
    if (record == cursor_) cursor_ = nullptr;
  }
  order_.erase(std::remove(order_.begin() + static_cast<std::ptrdiff_t>(std::min(firstChanged, order_.size())), order_.end(), nullptr),
               order_.end());
  reindex(firstChanged);
  if (anchor_ != npos && anchor_ >= order_.size()) anchor_ = npos;
  setScrollY(scrollY_);
  if (flags & CMA_FREE) {
    for (RECORDCORE* record : removed) {
      if (heap_.headOf(record, ItemKind::Record) != nullptr) heap_.release(record);
    }
  }
  if (flags & CMA_INVALIDATE) repaint(true);
  return MRFROMLONG(static_cast<ULONG>(order_.size()));
}

MRESULT CnrModel::queryRecord(PRECORDCORE record, ULONG cmd) {
  switch (cmd) {
    case CMA_FIRST:
      return order_.empty() ? nullptr : MRFROMP(order_.front());
    case CMA_LAST:
      return order_.empty() ? nullptr : MRFROMP(order_.back());
    case CMA_NEXT:
    case CMA_PREV: {
      size_t i = indexOf(record);
      if (i == npos) return failRecord();
      if (cmd == CMA_NEXT) return i + 1 < order_.size() ? MRFROMP(order_[i + 1]) : nullptr;
      return i > 0 ? MRFROMP(order_[i - 1]) : nullptr;
    }
    default:
      return failRecord();
  }
}

MRESULT CnrModel::queryRecordEmphasis(PRECORDCORE after, ULONG emphasis) {
  if (emphasis == 0) return failRecord();
  size_t from = 0;
  if (!isOrder(after, CMA_FIRST)) {
    size_t i = indexOf(after);
    if (i == npos) return failRecord();
    from = i + 1;
  }
  for (size_t i = from; i < order_.size(); ++i) {
    if ((order_[i]->flRecordAttr & emphasis) == emphasis) return MRFROMP(order_[i]);
  }
  return nullptr;
}

void CnrModel::setSelected(RECORDCORE* record, bool on) {
  if (on) record->flRecordAttr |= CRA_SELECTED;
  else record->flRecordAttr &= ~CRA_SELECTED;
}

MRESULT CnrModel::setRecordEmphasis(PRECORDCORE record, bool on, ULONG emphasis) {
  if (insertedHead(record) == nullptr) return MRFROMLONG(FALSE);
  if ((emphasis & CRA_SELECTED) && on && (style_ & (CCS_EXTENDSEL | CCS_MULTIPLESEL)) == 0) clearSelection();
  if (emphasis & CRA_CURSORED) {
    if (cursor_ != nullptr) cursor_->flRecordAttr &= ~CRA_CURSORED;
    cursor_ = on ? record : (cursor_ == record ? nullptr : cursor_);
  }
  if (on) record->flRecordAttr |= emphasis;
  else record->flRecordAttr &= ~emphasis;
  if (cursor_ != nullptr) cursor_->flRecordAttr |= CRA_CURSORED;
  repaint();
  return MRFROMLONG(TRUE);
}

MRESULT CnrModel::sortRecord(PFNCNRSORT compare, PVOID storage) {
  if (compare == nullptr) return MRFROMLONG(FALSE);
  // Stable: records that compare equal keep their item order, so the same sort
  // gives the same picture every time.
  // Records inserted in order already (a list filled sorted) cost one pass.
  const auto before = [&](RECORDCORE* a, RECORDCORE* b) { return compare(a, b, storage) < 0; };
  if (!std::is_sorted(order_.begin(), order_.end(), before)) {
    std::stable_sort(order_.begin(), order_.end(), before);
    reindex(0);
  }
  anchor_ = npos;
  repaint();
  return MRFROMLONG(TRUE);
}

MRESULT CnrModel::searchString(const SEARCHSTRING* search, PRECORDCORE after) {
  if (search == nullptr || search->pszSearch == nullptr) return failRecord();
  size_t from = 0;
  if (!isOrder(after, CMA_FIRST)) {
    size_t i = indexOf(after);
    if (i == npos) return failRecord();
    from = i + 1;
  }
  bool prefix = search->fsPrefix != 0;
  bool exact = search->fsCaseSensitive != 0;
  // The search runs from the start point to the last record and does not wrap.
  for (size_t i = from; i < order_.size(); ++i) {
    const RECORDCORE* record = order_[i];
    switch (search->usView) {
      case CV_DETAIL:
        for (const FIELDINFO* field : fields_) {
          if ((field->flData & CFA_STRING) && !(field->flData & CFA_INVISIBLE) &&
              textMatches(readAt<const char*>(record, field->offStruct), search->pszSearch, prefix, exact))
            return MRFROMP(order_[i]);
        }
        break;
      case CV_ICON:
        if (textMatches(record->pszIcon, search->pszSearch, prefix, exact)) return MRFROMP(order_[i]);
        break;
      case CV_NAME:
        if (textMatches(record->pszName, search->pszSearch, prefix, exact)) return MRFROMP(order_[i]);
        break;
      case CV_TEXT:
        if (textMatches(record->pszText, search->pszSearch, prefix, exact)) return MRFROMP(order_[i]);
        break;
      default:
        return failRecord();
    }
  }
  return nullptr;
}

// ---- Settings -------------------------------------------------------------------------

MRESULT CnrModel::queryCnrInfo(PCNRINFO out, ULONG cb) {
  if (out == nullptr) return 0;
  CNRINFO now = info_;
  now.cRecords = static_cast<ULONG>(order_.size());
  now.cFields = static_cast<ULONG>(fields_.size());
  size_t n = std::min<size_t>(cb, sizeof now);
  std::memcpy(out, &now, n);
  return MRFROMLONG(static_cast<ULONG>(n));
}

MRESULT CnrModel::setCnrInfo(const CNRINFO* in, ULONG flags) {
  if (in == nullptr) return MRFROMLONG(FALSE);
  if (flags & CMA_PFIELDINFOLAST) {
    if (in->pFieldInfoLast != nullptr &&
        std::find(fields_.begin(), fields_.end(), in->pFieldInfoLast) == fields_.end())
      return MRFROMLONG(FALSE);
    info_.pFieldInfoLast = in->pFieldInfoLast;
  }
  if (flags & CMA_XVERTSPLITBAR) info_.xVertSplitbar = in->xVertSplitbar;
  if (flags & CMA_FLWINDOWATTR) info_.flWindowAttr = in->flWindowAttr;
  if (flags & CMA_SLBITMAPORICON) info_.slBitmapOrIcon = in->slBitmapOrIcon;
  if (flags & CMA_CNRTITLE) info_.pszCnrTitle = in->pszCnrTitle;
  if (flags & CMA_LINESPACING) info_.cyLineSpacing = in->cyLineSpacing;
  if (flags & CMA_DELTA) info_.cDelta = in->cDelta;
  if (flags & CMA_PTLORIGIN) info_.ptlOrigin = in->ptlOrigin;
  if (flags & CMA_PSORTRECORD) PM_UNSUPPORTED("CM_SETCNRINFO with CMA_PSORTRECORD");
  repaint(true);
  return MRFROMLONG(TRUE);
}

bool CnrModel::showsTitles() const { return (info_.flWindowAttr & CA_DETAILSVIEWTITLES) != 0; }

bool CnrModel::hasSplit() const {
  return info_.pFieldInfoLast != nullptr && !fields_.empty() && info_.pFieldInfoLast != fields_.back();
}

size_t CnrModel::leftFieldCount() const {
  if (info_.pFieldInfoLast == nullptr) return fields_.size();
  auto it = std::find(fields_.begin(), fields_.end(), info_.pFieldInfoLast);
  return static_cast<size_t>(it - fields_.begin()) + 1;
}

// ---- Columns ---------------------------------------------------------------------------

MRESULT CnrModel::insertFieldInfo(PFIELDINFO first, const FIELDINFOINSERT* fi) {
  if (first == nullptr || fi == nullptr || fi->cFieldInfoInsert == 0) return 0;
  size_t at;
  if (isOrder(fi->pFieldInfoOrder, CMA_FIRST)) {
    at = 0;
  } else if (isOrder(fi->pFieldInfoOrder, CMA_END)) {
    at = fields_.size();
  } else {
    auto it = std::find(fields_.begin(), fields_.end(), fi->pFieldInfoOrder);
    if (it == fields_.end()) return 0;
    at = static_cast<size_t>(it - fields_.begin()) + 1;
  }
  std::vector<FIELDINFO*> chain;
  FIELDINFO* field = first;
  for (ULONG i = 0; i < fi->cFieldInfoInsert && field != nullptr; ++i) {
    ItemHead* head = heap_.headOf(field, ItemKind::Field);
    if (head == nullptr || head->inserted || std::find(chain.begin(), chain.end(), field) != chain.end()) return 0;
    chain.push_back(field);
    field = field->pNextFieldInfo;
  }
  if (chain.size() != fi->cFieldInfoInsert) return 0;
  for (FIELDINFO* f : chain) heap_.headOf(f, ItemKind::Field)->inserted = 1;
  fields_.insert(fields_.begin() + static_cast<std::ptrdiff_t>(at), chain.begin(), chain.end());
  if (fi->fInvalidateFieldInfo) repaint(true);
  else ++layoutGeneration_;
  return MRFROMLONG(static_cast<ULONG>(fields_.size()));
}

MRESULT CnrModel::removeFieldInfo(PFIELDINFO* list, ULONG count, ULONG flags) {
  std::vector<FIELDINFO*> removed;
  if (!namedForRemoval(ItemKind::Field, list, count, fields_, removed)) return failCount();
  for (FIELDINFO* field : removed) {
    ItemHead* head = heap_.headOf(field, ItemKind::Field);
    if (head == nullptr || !head->inserted) continue;
    head->inserted = 0;
    fields_.erase(std::find(fields_.begin(), fields_.end(), field));
    if (info_.pFieldInfoLast == field) info_.pFieldInfoLast = nullptr;
  }
  if (flags & CMA_FREE) {
    for (FIELDINFO* field : removed) {
      if (heap_.headOf(field, ItemKind::Field) != nullptr) heap_.release(field);
    }
  }
  if (flags & CMA_INVALIDATE) repaint(true);
  else ++layoutGeneration_;
  return MRFROMLONG(static_cast<ULONG>(fields_.size()));
}

MRESULT CnrModel::queryFieldInfo(PFIELDINFO field, ULONG cmd) {
  if (cmd == CMA_FIRST) return fields_.empty() ? nullptr : MRFROMP(fields_.front());
  if (cmd == CMA_LAST) return fields_.empty() ? nullptr : MRFROMP(fields_.back());
  auto it = std::find(fields_.begin(), fields_.end(), field);
  if (it == fields_.end()) return failRecord();
  if (cmd == CMA_NEXT) return it + 1 != fields_.end() ? MRFROMP(*(it + 1)) : nullptr;
  if (cmd == CMA_PREV) return it != fields_.begin() ? MRFROMP(*(it - 1)) : nullptr;
  return failRecord();
}

std::string CnrModel::cellText(const RECORDCORE* record, const FIELDINFO* field) {
  if (field->flData & CFA_STRING) {
    const char* text = readAt<const char*>(record, field->offStruct);
    return text != nullptr ? std::string(text) : std::string();
  }
  if (field->flData & CFA_ULONG) return std::to_string(readAt<ULONG>(record, field->offStruct));
  return std::string();
}

HPOINTER CnrModel::cellIcon(const RECORDCORE* record, const FIELDINFO* field) {
  return (field->flData & CFA_BITMAPORICON) ? readAt<HPOINTER>(record, field->offStruct) : 0;
}

// ---- Geometry and scrolling ---------------------------------------------------------

LONG CnrModel::dataBottom() const { return geometry_.hscrollHeight; }

LONG CnrModel::dataTop() const { return geometry_.cy - (showsTitles() ? geometry_.titleHeight : 0); }

LONG CnrModel::maxScrollY() const {
  LONG visible = std::max<LONG>(0, dataTop() - dataBottom());
  int64_t total = static_cast<int64_t>(order_.size()) * geometry_.rowHeight;
  return static_cast<LONG>(std::max<int64_t>(0, total - visible));
}

void CnrModel::setScrollY(LONG y) { scrollY_ = std::clamp<LONG>(y, 0, maxScrollY()); }

void CnrModel::setScrollX(bool right, LONG x) { (right ? scrollXRight_ : scrollXLeft_) = std::max<LONG>(0, x); }

LONG CnrModel::splitX() const {
  LONG limit = std::max<LONG>(0, geometry_.cx - geometry_.vscrollWidth - geometry_.splitWidth);
  LONG x = info_.xVertSplitbar;
  if (x < 0) x = limit / 2;
  return std::clamp<LONG>(x, 0, limit);
}

void CnrModel::setSplitX(LONG x) {
  info_.xVertSplitbar = std::max<LONG>(0, x);
  repaint();
}

size_t CnrModel::indexAtY(LONG y) const {
  if (y >= dataTop() || y < dataBottom()) return npos;
  int64_t offset = static_cast<int64_t>(dataTop()) - y + scrollY_;
  int64_t i = offset / geometry_.rowHeight;
  return i < static_cast<int64_t>(order_.size()) ? static_cast<size_t>(i) : npos;
}

RECTL CnrModel::rowRect(size_t index, bool right) const {
  RECTL r{};
  int64_t top = static_cast<int64_t>(dataTop()) + scrollY_ - static_cast<int64_t>(index) * geometry_.rowHeight;
  r.yTop = static_cast<LONG>(std::clamp<int64_t>(top, INT32_MIN / 2, INT32_MAX / 2));
  r.yBottom = r.yTop - geometry_.rowHeight;
  LONG paneEnd = geometry_.cx - geometry_.vscrollWidth;
  if (!hasSplit()) {
    r.xLeft = 0;
    r.xRight = paneEnd;
  } else if (right) {
    r.xLeft = splitX() + geometry_.splitWidth;
    r.xRight = paneEnd;
  } else {
    r.xLeft = 0;
    r.xRight = splitX();
  }
  return r;
}

MRESULT CnrModel::queryViewportRect(PRECTL out, ULONG kind, bool right) {
  if (out == nullptr) return MRFROMLONG(FALSE);
  RECTL r = rowRect(0, right);
  r.yTop = dataTop();
  r.yBottom = dataBottom();
  if (kind == CMA_WORKSPACE) {
    // The workspace holds all lines, its origin at the bottom of the last one.
    LONG height = r.yTop - r.yBottom;
    LONG total = static_cast<LONG>(order_.size()) * geometry_.rowHeight;
    r.yTop = std::max(total, height) - scrollY_;
    r.yBottom = r.yTop - height;
    LONG shift = scrollX(right && hasSplit()) - r.xLeft;
    r.xLeft += shift;
    r.xRight += shift;
  } else if (kind != CMA_WINDOW) {
    return MRFROMLONG(FALSE);
  }
  *out = r;
  return MRFROMLONG(TRUE);
}

MRESULT CnrModel::queryRecordRect(PRECTL out, const QUERYRECORDRECT* query) {
  if (out == nullptr || query == nullptr) return MRFROMLONG(FALSE);
  size_t i = indexOf(query->pRecord);
  if (i == npos) return MRFROMLONG(FALSE);
  *out = rowRect(i, query->fRightSplitWindow != 0);
  return MRFROMLONG(TRUE);
}

MRESULT CnrModel::scrollWindow(ULONG direction, LONG amount) {
  if (direction == CMA_VERTICAL) setScrollY(scrollY_ + amount);
  else if (direction == CMA_HORIZONTAL) setScrollX(false, scrollXLeft_ + amount);
  else return MRFROMLONG(FALSE);
  repaint();
  return MRFROMLONG(TRUE);
}

void CnrModel::scrollIntoView(size_t index) {
  if (index == npos) return;
  RECTL r = rowRect(index, false);
  if (r.yTop > dataTop()) setScrollY(scrollY_ - (r.yTop - dataTop()));
  else if (r.yBottom < dataBottom()) setScrollY(scrollY_ + (dataBottom() - r.yBottom));
}

// ---- Input --------------------------------------------------------------------------------

void CnrModel::clearSelection() {
  for (RECORDCORE* record : order_) record->flRecordAttr &= ~CRA_SELECTED;
}

void CnrModel::selectRange(size_t from, size_t to) {
  if (from > to) std::swap(from, to);
  for (size_t i = from; i <= to && i < order_.size(); ++i) setSelected(order_[i], true);
}

void CnrModel::setCursor(size_t index) {
  if (cursor_ != nullptr) cursor_->flRecordAttr &= ~CRA_CURSORED;
  cursor_ = index < order_.size() ? order_[index] : nullptr;
  if (cursor_ != nullptr) cursor_->flRecordAttr |= CRA_CURSORED;
}

void CnrModel::click(size_t index, CnrModifiers mods) {
  bool extended = (style_ & CCS_EXTENDSEL) != 0;
  bool multiple = (style_ & CCS_MULTIPLESEL) != 0;
  if (index >= order_.size()) {
    if (extended && !mods.ctrl) clearSelection();
    repaint();
    return;
  }
  RECORDCORE* record = order_[index];
  if (multiple || (extended && mods.ctrl && !mods.shift)) {
    setSelected(record, (record->flRecordAttr & CRA_SELECTED) == 0);
    anchor_ = index;
  } else if (extended && mods.shift && anchor_ != npos) {
    if (!mods.ctrl) clearSelection();
    selectRange(anchor_, index);
  } else {
    clearSelection();
    setSelected(record, true);
    anchor_ = index;
  }
  setCursor(index);
  repaint();
}

void CnrModel::doubleClick(size_t index) {
  NOTIFYRECORDENTER enter{host_ != nullptr ? host_->cnrWindow() : 0, FALSE,
                          index < order_.size() ? order_[index] : nullptr};
  if (host_ != nullptr) host_->cnrNotify(CN_ENTER, &enter);
}

void CnrModel::contextMenu(size_t index) {
  if (host_ != nullptr) host_->cnrNotify(CN_CONTEXTMENU, index < order_.size() ? order_[index] : nullptr);
}

void CnrModel::beginDrag(size_t index, LONG x, LONG y) {
  CNRDRAGINIT init{host_ != nullptr ? host_->cnrWindow() : 0, index < order_.size() ? order_[index] : nullptr, x, y,
                   0, 0};
  if (host_ != nullptr) host_->cnrNotify(CN_INITDRAG, &init);
}

void CnrModel::key(CnrKey key, CnrModifiers mods) {
  size_t n = order_.size();
  size_t current = indexOf(cursor_);
  if (key == CnrKey::Enter) {
    NOTIFYRECORDENTER enter{host_ != nullptr ? host_->cnrWindow() : 0, TRUE, cursor_};
    if (host_ != nullptr) host_->cnrNotify(CN_ENTER, &enter);
    return;
  }
  if (key == CnrKey::ContextMenu) {
    if (host_ != nullptr) host_->cnrNotify(CN_CONTEXTMENU, cursor_);
    return;
  }
  if (n == 0) return;
  if (key == CnrKey::SelectAll || key == CnrKey::DeselectAll) {
    if (key == CnrKey::DeselectAll || (style_ & (CCS_EXTENDSEL | CCS_MULTIPLESEL)) != 0) {
      for (RECORDCORE* record : order_) setSelected(record, key == CnrKey::SelectAll);
    }
    repaint();
    return;
  }
  if (key == CnrKey::Space) {
    if (current != npos) click(current, CnrModifiers{true, false});
    return;
  }
  size_t page = static_cast<size_t>(std::max<LONG>(1, (dataTop() - dataBottom()) / geometry_.rowHeight));
  size_t target = current == npos ? 0 : current;
  switch (key) {
    case CnrKey::Up: target = (current == npos || target == 0) ? 0 : target - 1; break;
    case CnrKey::Down: target = current == npos ? 0 : std::min(target + 1, n - 1); break;
    case CnrKey::PageUp: target = target > page ? target - page : 0; break;
    case CnrKey::PageDown: target = std::min(target + page, n - 1); break;
    case CnrKey::Home: target = 0; break;
    case CnrKey::End: target = n - 1; break;
    default: break;
  }
  bool extended = (style_ & CCS_EXTENDSEL) != 0;
  if (extended && mods.shift) {
    if (anchor_ == npos) anchor_ = current == npos ? target : current;
    if (!mods.ctrl) clearSelection();
    selectRange(anchor_, target);
    setCursor(target);
  } else if (mods.ctrl && (style_ & (CCS_EXTENDSEL | CCS_MULTIPLESEL)) != 0) {
    setCursor(target);  // moves the cursor only; Ctrl+Space selects
  } else if ((style_ & CCS_MULTIPLESEL) != 0) {
    setCursor(target);
  } else {
    clearSelection();
    setSelected(order_[target], true);
    anchor_ = target;
    setCursor(target);
  }
  scrollIntoView(target);
  repaint();
}

}  // namespace pmcnr
