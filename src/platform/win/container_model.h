// The state of one container window without any display: its records in item
// order, its columns, its settings (CNRINFO), selection and cursor, scrolling, and
// the answers to every CM_* message. The container window class shows this state
// and feeds mouse and keyboard input back through the input calls below.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "container_heap.h"
#include "pmwin.h"

namespace pmcnr {

// What the model needs from the window that shows it.
class CnrHost {
 public:
  virtual ~CnrHost() = default;
  // Something visible changed; `layout` when columns or their contents changed so
  // that widths must be measured again.
  virtual void cnrRepaint(bool layout) = 0;
  // WM_CONTROL to the owner with the container's id and `code`; `data` as the
  // notification defines it.
  virtual void cnrNotify(USHORT code, void* data) = 0;
  // The container's own window handle, for the notification records.
  virtual HWND cnrWindow() const = 0;
};

// Sizes that the display decides (fonts, scroll bars); defaults serve without one.
struct CnrGeometry {
  LONG cx = 400;           // window size
  LONG cy = 300;
  LONG rowHeight = 20;     // one record line
  LONG titleHeight = 36;   // column titles, two lines
  LONG hscrollHeight = 16; // horizontal scroll bars at the bottom
  LONG vscrollWidth = 16;  // vertical scroll bar at the right
  LONG splitWidth = 5;     // the split bar between the panes
};

struct CnrModifiers {
  bool ctrl = false;
  bool shift = false;
};

enum class CnrKey { Up, Down, PageUp, PageDown, Home, End, Space, SelectAll, DeselectAll, Enter, ContextMenu };

class CnrModel {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  CnrModel(CnrHost* host, ULONG style);
  ~CnrModel() = default;

  // Answers one CM_* message; anything else gives 0.
  MRESULT message(ULONG msg, MPARAM mp1, MPARAM mp2);

  // ---- What the display reads -----------------------------------------------
  ULONG style() const { return style_; }
  size_t recordCount() const { return order_.size(); }
  RECORDCORE* record(size_t index) const { return order_[index]; }
  size_t indexOf(const RECORDCORE* record) const;  // npos when not inserted here
  const std::vector<FIELDINFO*>& fields() const { return fields_; }
  // Number of columns in the left pane; all of them when there is no split.
  size_t leftFieldCount() const;
  bool hasSplit() const;
  const CNRINFO& info() const { return info_; }
  bool showsTitles() const;
  // The text a cell shows (CFA_STRING and CFA_ULONG columns; empty otherwise).
  static std::string cellText(const RECORDCORE* record, const FIELDINFO* field);
  static HPOINTER cellIcon(const RECORDCORE* record, const FIELDINFO* field);
  const RECORDCORE* cursor() const { return cursor_; }
  unsigned layoutGeneration() const { return layoutGeneration_; }

  // ---- Geometry, in PM window coordinates (origin lower left) ------------------
  CnrGeometry& geometry() { return geometry_; }
  const CnrGeometry& geometry() const { return geometry_; }
  LONG dataTop() const;     // y of the top of the first visible line's area
  LONG dataBottom() const;  // y of the bottom of the data area
  LONG splitX() const;      // the split bar's left edge, clamped into the window
  LONG scrollY() const { return scrollY_; }
  LONG maxScrollY() const;
  void setScrollY(LONG y);
  LONG scrollX(bool right) const { return right ? scrollXRight_ : scrollXLeft_; }
  void setScrollX(bool right, LONG x);
  void setSplitX(LONG x);
  // The record line under window y, npos when there is none.
  size_t indexAtY(LONG y) const;
  RECTL rowRect(size_t index, bool right) const;

  // ---- Input from the display ---------------------------------------------------
  void click(size_t index, CnrModifiers mods);
  void doubleClick(size_t index);
  void contextMenu(size_t index);
  void beginDrag(size_t index, LONG x, LONG y);
  void key(CnrKey key, CnrModifiers mods);

 private:
  template <typename T>
  MRESULT allocChain(ItemKind kind, size_t bytes, ULONG count, T* T::*next);
  MRESULT freeItems(ItemKind kind, void* const* list, ULONG count);
  template <typename T>
  bool namedForRemoval(ItemKind kind, T* const* list, ULONG count, const std::vector<T*>& all,
                       std::vector<T*>& out) const;
  MRESULT insertRecord(PRECORDCORE first, const RECORDINSERT* ri);
  MRESULT removeRecord(PRECORDCORE* list, ULONG count, ULONG flags);
  MRESULT queryRecord(PRECORDCORE record, ULONG cmd);
  MRESULT queryRecordEmphasis(PRECORDCORE after, ULONG emphasis);
  MRESULT setRecordEmphasis(PRECORDCORE record, bool on, ULONG emphasis);
  MRESULT sortRecord(PFNCNRSORT compare, PVOID storage);
  MRESULT searchString(const SEARCHSTRING* search, PRECORDCORE after);
  MRESULT queryCnrInfo(PCNRINFO out, ULONG cb);
  MRESULT setCnrInfo(const CNRINFO* in, ULONG flags);
  MRESULT insertFieldInfo(PFIELDINFO first, const FIELDINFOINSERT* fi);
  MRESULT removeFieldInfo(PFIELDINFO* list, ULONG count, ULONG flags);
  MRESULT queryFieldInfo(PFIELDINFO field, ULONG cmd);
  MRESULT queryViewportRect(PRECTL out, ULONG kind, bool right);
  MRESULT queryRecordRect(PRECTL out, const QUERYRECORDRECT* query);
  MRESULT scrollWindow(ULONG direction, LONG amount);

  ItemHead* insertedHead(const RECORDCORE* record) const;
  void reindex(size_t from);
  void setSelected(RECORDCORE* record, bool on);
  void clearSelection();
  void selectRange(size_t from, size_t to);
  void setCursor(size_t index);
  void scrollIntoView(size_t index);
  void repaint(bool layout = false);

  CnrHost* host_;
  ULONG style_;
  CnrHeap heap_;
  std::vector<RECORDCORE*> order_;
  std::vector<FIELDINFO*> fields_;
  CNRINFO info_{};
  CnrGeometry geometry_;
  RECORDCORE* cursor_ = nullptr;
  size_t anchor_ = npos;
  LONG scrollY_ = 0;
  LONG scrollXLeft_ = 0;
  LONG scrollXRight_ = 0;
  unsigned layoutGeneration_ = 0;
};

}  // namespace pmcnr
