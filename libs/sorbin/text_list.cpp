/*
 * Builds a read-only, single-select container in detail view with one untitled text column, and
 * fills it with records that each carry a caller's tag beside their text. AddTextLine allocates a
 * record, copies the text into it and inserts it at the end; ClearTextLines removes and frees them
 * all. SelectedTag reads the tag of the first selected record, and SelectTag first clears every
 * selection through DeselectAll and then marks each record whose tag matches.
 */
#include "text_list.h"

#include <cstddef>
#include <cstring>

namespace sorbin {
namespace {

// core must stay the first member so that a PRECORDCORE from the container can be cast back to a
// TextRecord; AddTextLine asks for the bytes that follow it as extra record data.
struct TextRecord {
  RECORDCORE core;
  ULONG tag;
  // The detail column reads its string through this pointer at offStruct, so it must point at text
  // in the same record.
  PSZ textPtr;  // the column's value
  // Holds at most 599 characters and the closing NUL; longer lines are cut.
  char text[600];
};

// A null after asks for the first record and any other value for the one after it; the -1 the
// container can return is turned into nullptr so loops stop on null.
PRECORDCORE Next(HWND list, PRECORDCORE after) {
  auto* record = static_cast<PRECORDCORE>(PVOIDFROMMR(WinSendMsg(
      list, CM_QUERYRECORD, MPFROMP(after), MPFROM2SHORT(after ? CMA_NEXT : CMA_FIRST, CMA_ITEMORDER))));
  return record == reinterpret_cast<PRECORDCORE>(-1) ? nullptr : record;
}

}  // namespace

HWND CreateTextList(HWND parent, ULONG id) {
  static const char kFont[] = "8.Helv";
  HWND list = WinCreateWindow(parent, WC_CONTAINER, "", WS_VISIBLE | CCS_SINGLESEL | CCS_READONLY, 0, 0, 0, 0,
                              parent, HWND_TOP, id, nullptr, nullptr);
  WinSetPresParam(list, PP_FONTNAMESIZE, sizeof kFont, const_cast<char*>(kFont));
  // One text column in the details view, without a title.
  auto* column = static_cast<PFIELDINFO>(PVOIDFROMMR(WinSendMsg(list, CM_ALLOCDETAILFIELDINFO, MPFROMLONG(1), MPVOID)));
  // If the column cannot be allocated, the list is still made and returned without it.
  if (column) {
    column->flData = CFA_STRING | CFA_LEFT;
    column->flTitle = CFA_STRING | CFA_LEFT;
    column->pTitleData = const_cast<char*>("");
    column->offStruct = offsetof(TextRecord, textPtr);
    FIELDINFOINSERT insert{sizeof insert, reinterpret_cast<PFIELDINFO>(CMA_FIRST), TRUE, 1};
    WinSendMsg(list, CM_INSERTDETAILFIELDINFO, MPFROMP(column), MPFROMP(&insert));
  }
  CNRINFO info{};
  info.cb = sizeof info;
  info.flWindowAttr = CV_DETAIL;
  WinSendMsg(list, CM_SETCNRINFO, MPFROMP(&info), MPFROMLONG(CMA_FLWINDOWATTR));
  return list;
}

void AddTextLine(HWND list, const std::string& text, ULONG tag) {
  auto* record = static_cast<TextRecord*>(PVOIDFROMMR(
      WinSendMsg(list, CM_ALLOCRECORD, MPFROMLONG(sizeof(TextRecord) - sizeof(RECORDCORE)), MPFROMLONG(1))));
  if (!record) return;
  record->tag = tag;
  // Example: a 700-character line gives length 599, so text[599] holds the NUL.
  size_t length = std::min(text.size(), sizeof record->text - 1);
  std::memcpy(record->text, text.data(), length);
  record->text[length] = '\0';
  // The icon, name and detail views all point at the one buffer, so each of them shows the same
  // line.
  record->core.pszText = record->text;
  record->textPtr = record->text;
  record->core.pszName = record->text;
  RECORDINSERT insert{};
  insert.cb = sizeof insert;
  insert.pRecordOrder = reinterpret_cast<PRECORDCORE>(CMA_END);
  insert.zOrder = CMZ_TOP;
  insert.cRecordsInsert = 1;
  insert.fInvalidateRecord = TRUE;
  WinSendMsg(list, CM_INSERTRECORD, MPFROMP(&record->core), MPFROMP(&insert));
}

void ClearTextLines(HWND list) {
  // A null record with count 0 removes every record, and CMA_FREE also frees their memory.
  WinSendMsg(list, CM_REMOVERECORD, MPVOID, MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE));
}

bool SelectedTag(HWND list, ULONG* tag) {
  auto* record = static_cast<PRECORDCORE>(PVOIDFROMMR(
      WinSendMsg(list, CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMSHORT(CRA_SELECTED))));
  // Both null and -1 mean that nothing is selected.
  if (!record || record == reinterpret_cast<PRECORDCORE>(-1)) return false;
  *tag = reinterpret_cast<TextRecord*>(record)->tag;
  return true;
}

void SelectTag(HWND list, ULONG tag) {
  DeselectAll(list);
  // Each record with the tag gets selected and cursored emphasis.
  for (PRECORDCORE record = Next(list, nullptr); record; record = Next(list, record))
    if (reinterpret_cast<TextRecord*>(record)->tag == tag)
      WinSendMsg(list, CM_SETRECORDEMPHASIS, MPFROMP(record), MPFROM2SHORT(TRUE, CRA_SELECTED | CRA_CURSORED));
}

void DeselectAll(HWND container) {
  // Each pass takes the first selected record until none is left.
  for (int guard = 0; guard < 1000000; ++guard) {
    auto* record = static_cast<PRECORDCORE>(PVOIDFROMMR(
        WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMSHORT(CRA_SELECTED))));
    if (!record || record == reinterpret_cast<PRECORDCORE>(-1)) return;
    WinSendMsg(container, CM_SETRECORDEMPHASIS, MPFROMP(record), MPFROM2SHORT(FALSE, CRA_SELECTED));
  }
}

}  // namespace sorbin
