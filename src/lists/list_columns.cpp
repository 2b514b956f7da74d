// The columns, split bar, sort orders and icon drawing of a list container.
#include <cstring>

#include "list_settings.h"
#include "list_window.h"

namespace {

UrlRecord* AsRecord(PRECORDCORE p) { return reinterpret_cast<UrlRecord*>(p); }

// A to Z as a to z, every other byte as itself: the sort's inner loop.
struct LowerTable {
  unsigned char map[256];
  constexpr LowerTable() : map() {
    for (int c = 0; c < 256; ++c) map[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
};
constexpr LowerTable kLower;

int CompareNoCase(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  for (;; ++x, ++y) {
    const unsigned char p = kLower.map[*x], q = kLower.map[*y];
    if (p != q) return p < q ? -1 : 1;
    if (p == 0) return 0;
  }
}

int CompareKeys(ULONG a, ULONG b) { return a < b ? -1 : (a > b ? 1 : 0); }

SHORT EXPENTRY NumberUp(PRECORDCORE a, PRECORDCORE b, PVOID) { return CompareKeys(AsRecord(a)->number, AsRecord(b)->number); }
SHORT EXPENTRY NumberDown(PRECORDCORE a, PRECORDCORE b, PVOID) { return CompareKeys(AsRecord(b)->number, AsRecord(a)->number); }
SHORT EXPENTRY TitleUp(PRECORDCORE a, PRECORDCORE b, PVOID) { return CompareNoCase(AsRecord(a)->texts.title, AsRecord(b)->texts.title); }
SHORT EXPENTRY TitleDown(PRECORDCORE a, PRECORDCORE b, PVOID) { return CompareNoCase(AsRecord(b)->texts.title, AsRecord(a)->texts.title); }
SHORT EXPENTRY UrlUp(PRECORDCORE a, PRECORDCORE b, PVOID) { return CompareNoCase(AsRecord(a)->texts.url, AsRecord(b)->texts.url); }
SHORT EXPENTRY UrlDown(PRECORDCORE a, PRECORDCORE b, PVOID) { return CompareNoCase(AsRecord(b)->texts.url, AsRecord(a)->texts.url); }
SHORT EXPENTRY DateUp(PRECORDCORE a, PRECORDCORE b, PVOID) { return CompareKeys(AsRecord(a)->dateKey, AsRecord(b)->dateKey); }
SHORT EXPENTRY DateDown(PRECORDCORE a, PRECORDCORE b, PVOID) { return CompareKeys(AsRecord(b)->dateKey, AsRecord(a)->dateKey); }

// By sort order 0 to 7: number, title, URL ascending, date descending; number,
// title, URL descending, date ascending.
const PFNCNRSORT kComparisons[8] = {NumberUp, TitleUp, UrlUp, DateDown, NumberDown, TitleDown, UrlDown, DateUp};

}  // namespace

std::atomic<SHORT> JumpSort{0};
std::atomic<SHORT> JumpView{0};

void ClearListSelection(HWND container) {
  PRECORDCORE record = static_cast<PRECORDCORE>(
      PVOIDFROMMR(WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMSHORT(CRA_SELECTED))));
  while (record && record != reinterpret_cast<PRECORDCORE>(-1)) {
    WinSendMsg(container, CM_SETRECORDEMPHASIS, MPFROMP(record), MPFROM2SHORT(FALSE, CRA_SELECTED));
    record = static_cast<PRECORDCORE>(
        PVOIDFROMMR(WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMSHORT(CRA_SELECTED))));
  }
}

void SortList(HWND container, LONG order) {
  ClearListSelection(container);
  if (order >= 0 && order < 8)
    WinSendMsg(container, CM_SORTRECORD, MPFROMP(reinterpret_cast<PVOID>(kComparisons[order])), MPVOID);
  PVOID first = PVOIDFROMMR(WinSendMsg(container, CM_QUERYRECORD, MPVOID, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
  if (first) WinSendMsg(container, CM_SETRECORDEMPHASIS, MPFROMP(first), MPFROM2SHORT(TRUE, CRA_SELECTED));
}

LONG SplitPosition(LONG stored, LONG containerWidth) {
  if (stored > 70) return stored;
  const LONG half = containerWidth / 2;
  return half < 100 ? 100 : half;
}

void SetUpColumns(HWND container) {
  WinSendMsg(container, CM_REMOVEDETAILFIELDINFO, MPVOID, MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE));
  WinSendMsg(container, CM_INVALIDATEDETAILFIELDINFO, MPVOID, MPVOID);

  PFIELDINFO first = static_cast<PFIELDINFO>(PVOIDFROMMR(WinSendMsg(container, CM_ALLOCDETAILFIELDINFO, MPFROMLONG(6), MPVOID)));
  PFIELDINFO titleColumn = nullptr;
  if (first) {
    const ULONG text = CFA_STRING | CFA_LEFT | CFA_SEPARATOR | CFA_HORZSEPARATOR;
    struct Column {
      const char* title;
      ULONG data;
      ULONG titleAttr;
      size_t offset;
    };
    const Column shared[3] = {
        {"", CFA_OWNER | CFA_BITMAPORICON | CFA_CENTER | CFA_VCENTER, CFA_STRING | CFA_CENTER, offsetof(RECORDCORE, hptrIcon)},
        {"URL\nNumber", CFA_ULONG | CFA_RIGHT | CFA_SEPARATOR | CFA_HORZSEPARATOR, CFA_STRING | CFA_CENTER, offsetof(UrlRecord, number)},
        {"Title", text, CFA_STRING | CFA_LEFT, offsetof(UrlRecord, titlePtr)},
    };
    const Column url{"URL", text, CFA_STRING | CFA_LEFT, offsetof(UrlRecord, urlPtr)};
    const Column date{"Date", text, CFA_STRING | CFA_LEFT, offsetof(UrlRecord, datePtr)};
    const Column time{"Time", text, CFA_STRING | CFA_LEFT, offsetof(UrlRecord, timePtr)};
    // A view other than 0 or 1 (an edited profile) leaves the last three empty.
    const SHORT view = JumpView.load();
    const Column* rest[3] = {nullptr, nullptr, nullptr};
    if (view == 0) {
      rest[0] = &url, rest[1] = &date, rest[2] = &time;
    } else if (view == 1) {
      rest[0] = &date, rest[1] = &time, rest[2] = &url;
    }
    PFIELDINFO field = first;
    for (int i = 0; i < 6 && field; ++i, field = field->pNextFieldInfo) {
      const Column* c = i < 3 ? &shared[i] : rest[i - 3];
      if (!c) {
        field->flData = CFA_STRING | CFA_LEFT | CFA_INVISIBLE;
        field->flTitle = CFA_STRING;
        field->pTitleData = const_cast<char*>("");
        field->offStruct = offsetof(UrlRecord, reserved);
        continue;
      }
      field->flData = c->data;
      field->flTitle = c->titleAttr;
      field->pTitleData = const_cast<char*>(c->title);
      field->offStruct = static_cast<ULONG>(c->offset);
      if (i == 2) titleColumn = field;
    }
    FIELDINFOINSERT insert{sizeof(FIELDINFOINSERT), reinterpret_cast<PFIELDINFO>(CMA_FIRST), TRUE, 6};
    WinSendMsg(container, CM_INSERTDETAILFIELDINFO, MPFROMP(first), MPFROMP(&insert));

    SWP swp{};
    WinQueryWindowPos(container, &swp);
    CNRINFO split{};
    split.cb = sizeof split;
    split.pFieldInfoLast = titleColumn;
    split.xVertSplitbar = SplitPosition(StoredSplitPosition(), swp.cx);
    WinSendMsg(container, CM_SETCNRINFO, MPFROMP(&split), MPFROMLONG(CMA_PFIELDINFOLAST | CMA_XVERTSPLITBAR));
  }
  SetDetailsView(container);
}

void SetDetailsView(HWND container) {
  CNRINFO view{};
  view.cb = sizeof view;
  view.flWindowAttr = CV_DETAIL | CA_DETAILSVIEWTITLES;
  view.slBitmapOrIcon.cx = 18;
  view.slBitmapOrIcon.cy = 18;
  WinSendMsg(container, CM_SETCNRINFO, MPFROMP(&view), MPFROMLONG(CMA_FLWINDOWATTR | CMA_SLBITMAPORICON));
  WinSendMsg(container, CM_ARRANGE, MPVOID, MPVOID);
  WinSendMsg(container, CM_INVALIDATERECORD, MPVOID, MPFROM2SHORT(0, 0));
}

void ClearList(HWND container) {
  WinSendMsg(container, CM_REMOVERECORD, MPVOID, MPFROM2SHORT(0, CMA_FREE));
  WinSendMsg(container, CM_REMOVEDETAILFIELDINFO, MPVOID, MPFROM2SHORT(0, CMA_FREE));
}

BOOL DrawRecordIcon(POWNERITEM item, HWND container) {
  if (!item || item->hwnd != container || item->idItem != 0 || !item->hItem) return FALSE;
  const auto* info = reinterpret_cast<const CNRDRAWITEMINFO*>(item->hItem);
  if (!info->pRecord || !info->pFieldInfo || !(info->pFieldInfo->flData & CFA_OWNER)) return FALSE;
  if (info->pFieldInfo->flData & CFA_BITMAPORICON) {
    // A 32 x 32 image sits in the middle of the cell; in a line lower than that
    // (the 18-pixel icon size of the details view) the small image does, so that
    // the icon is not cut.
    const RECTL& r = item->rclItem;
    const bool small = r.yTop - r.yBottom < 32;
    const LONG half = small ? 8 : 16;
    WinDrawPointer(item->hps, r.xLeft + (r.xRight - r.xLeft) / 2 - half, r.yBottom + (r.yTop - r.yBottom) / 2 - half,
                   info->pRecord->hptrIcon, small ? DP_MINI : DP_NORMAL);
  }
  return TRUE;
}
