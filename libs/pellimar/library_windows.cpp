#include "library_windows.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "pmres.h"

namespace pellimar {

namespace {

constexpr ULONG kItemStyle = WS_VISIBLE | WS_TABSTOP;
constexpr ULONG kLabelStyle = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kEntryStyle = WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL;

PmDlgItem Button(const char* text, ULONG id, LONG x, bool isDefault = false) {
  return PmDlgItem{WC_BUTTON, text, id, x, 4, 54, 14, kItemStyle | (isDefault ? BS_DEFAULT : BS_PUSHBUTTON)};
}

PmDlgTemplate Dialog(ULONG id, const char* title, LONG cx, LONG cy, std::vector<PmDlgItem> items) {
  return PmDlgTemplate{id, title, 0, 0, cx, cy, FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
                       std::move(items)};
}

PmDlgTemplate ChooserDialog() {
  return Dialog(kChooserDialog, "Choose a bookmark folder", 230, 170,
                {
                    PmDlgItem{WC_STATIC, "", kChooserPrompt, 6, 140, 218, 24, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_WORDBREAK},
                    PmDlgItem{WC_CONTAINER, "", kChooserFolders, 6, 40, 218, 98, kItemStyle | CCS_SINGLESEL | CCS_READONLY},
                    PmDlgItem{WC_STATIC, "Folder:", 0, 6, 24, 30, 10, kLabelStyle},
                    PmDlgItem{WC_ENTRYFIELD, "", kChooserTitle, 38, 24, 186, 10, kEntryStyle},
                    Button("OK", DID_OK, 6, true),
                    Button("New folder", kChooserNewFolder, 66),
                    Button("Cancel", DID_CANCEL, 126),
                });
}

PmDlgTemplate TextDialog() {
  return Dialog(kTextDialog, "", 210, 62,
                {
                    PmDlgItem{WC_STATIC, "", kTextPrompt, 6, 42, 198, 14, kLabelStyle},
                    PmDlgItem{WC_ENTRYFIELD, "", kTextEntry, 6, 26, 198, 10, kEntryStyle},
                    Button("OK", DID_OK, 6, true),
                    Button("Cancel", DID_CANCEL, 66),
                });
}

PmDlgTemplate NicknameDialog() {
  std::vector<PmDlgItem> items;
  const struct {
    const char* label;
    ULONG id;
    ULONG extra;
  } fields[] = {{"Nickname:", kNicknameName, 0},
                {"URL:", kNicknameUrl, 0},
                {"Title:", kNicknameTitle, 0},
                {"User id:", kNicknameUserId, 0},
                {"Password:", kNicknamePassword, ES_UNREADABLE}};
  LONG y = 104;
  for (const auto& field : fields) {
    items.push_back(PmDlgItem{WC_STATIC, field.label, 0, 6, y, 44, 10, kLabelStyle});
    items.push_back(PmDlgItem{WC_ENTRYFIELD, "", field.id, 52, y, 192, 10, kEntryStyle | field.extra});
    y -= 18;
  }
  items.push_back(Button("OK", DID_OK, 6, true));
  items.push_back(Button("Cancel", DID_CANCEL, 66));
  return Dialog(kNicknameDialog, "Nickname", 250, 122, std::move(items));
}

}  // namespace

void RegisterLibraryResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    PmRegisterDialog(kModule, ChooserDialog());
    PmRegisterDialog(kModule, TextDialog());
    PmRegisterDialog(kModule, NicknameDialog());
  });
}

void SetUpColumns(HWND container, const std::vector<const char*>& titles, bool icons) {
  const USHORT texts = USHORT(std::min<size_t>(titles.size(), 4));
  const USHORT count = USHORT(texts + (icons ? 1 : 0));
  auto* first = static_cast<FIELDINFO*>(PVOIDFROMMR(WinSendMsg(container, CM_ALLOCDETAILFIELDINFO, MPFROMSHORT(count), MPVOID)));
  FIELDINFO* field = first;
  if (icons && field) {
    field->flData = CFA_BITMAPORICON | CFA_CENTER | CFA_VCENTER | CFA_SEPARATOR;
    field->flTitle = CFA_STRING | CFA_CENTER;
    field->pTitleData = const_cast<char*>("");
    field->offStruct = ULONG(offsetof(RECORDCORE, hptrIcon));
    field = field->pNextFieldInfo;
  }
  for (USHORT i = 0; i < texts && field; ++i, field = field->pNextFieldInfo) {
    field->flData = CFA_STRING | CFA_LEFT | CFA_SEPARATOR | CFA_HORZSEPARATOR;
    field->flTitle = CFA_STRING | CFA_LEFT;
    field->pTitleData = const_cast<char*>(titles[i]);
    field->offStruct = ULONG(offsetof(Row, text) + i * sizeof(PSZ));
  }
  FIELDINFOINSERT insert{sizeof insert, reinterpret_cast<PFIELDINFO>(CMA_FIRST), TRUE, count};
  WinSendMsg(container, CM_INSERTDETAILFIELDINFO, MPFROMP(first), MPFROMP(&insert));
  CNRINFO info{};
  info.cb = sizeof info;
  info.flWindowAttr = CV_DETAIL | CA_DETAILSVIEWTITLES | (icons ? CA_DRAWICON : 0);
  info.slBitmapOrIcon = SIZEL{16, 16};
  WinSendMsg(container, CM_SETCNRINFO, MPFROMP(&info), MPFROMLONG(CMA_FLWINDOWATTR | (icons ? CMA_SLBITMAPORICON : 0)));
}

void FillRows(HWND container, const std::vector<std::vector<const char*>>& rows, const std::vector<HPOINTER>& icons) {
  WinSendMsg(container, CM_REMOVERECORD, MPVOID, MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE));
  if (rows.empty()) return;
  const ULONG extra = sizeof(Row) - sizeof(RECORDCORE);
  auto* first = static_cast<Row*>(PVOIDFROMMR(WinSendMsg(container, CM_ALLOCRECORD, MPFROMLONG(extra), MPFROMSHORT(rows.size()))));
  if (!first) return;
  Row* row = first;
  for (size_t i = 0; i < rows.size() && row; ++i, row = reinterpret_cast<Row*>(row->core.preccNextRecord)) {
    for (size_t column = 0; column < 4; ++column)
      row->text[column] = const_cast<PSZ>(column < rows[i].size() && rows[i][column] ? rows[i][column] : "");
    row->index = ULONG(i);
    if (i < icons.size()) row->core.hptrIcon = icons[i];
  }
  RECORDINSERT insert{sizeof insert, reinterpret_cast<PRECORDCORE>(CMA_END), nullptr, TRUE, CMZ_TOP, ULONG(rows.size())};
  WinSendMsg(container, CM_INSERTRECORD, MPFROMP(first), MPFROMP(&insert));
}

std::vector<ULONG> SelectedRows(HWND container) {
  std::vector<ULONG> selected;
  PRECORDCORE record = reinterpret_cast<PRECORDCORE>(CMA_FIRST);
  while ((record = static_cast<PRECORDCORE>(PVOIDFROMMR(
              WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMP(record), MPFROMSHORT(CRA_SELECTED))))) != nullptr)
    selected.push_back(reinterpret_cast<Row*>(record)->index);
  if (selected.empty()) {
    auto* cursored = static_cast<Row*>(PVOIDFROMMR(
        WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST), MPFROMSHORT(CRA_CURSORED))));
    if (cursored) selected.push_back(cursored->index);
  }
  return selected;
}

void SelectRow(HWND container, ULONG index) {
  for (auto* row = static_cast<Row*>(PVOIDFROMMR(WinSendMsg(container, CM_QUERYRECORD, MPVOID, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)))); row;
       row = static_cast<Row*>(PVOIDFROMMR(WinSendMsg(container, CM_QUERYRECORD, MPFROMP(row), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER))))) {
    bool chosen = row->index == index;
    WinSendMsg(container, CM_SETRECORDEMPHASIS, MPFROMP(row), MPFROM2SHORT(chosen, CRA_SELECTED));
    if (chosen) WinSendMsg(container, CM_SETRECORDEMPHASIS, MPFROMP(row), MPFROM2SHORT(TRUE, CRA_CURSORED));
  }
}

ULONG CountRows(HWND container) {
  CNRINFO info{};
  info.cb = sizeof info;
  WinSendMsg(container, CM_QUERYCNRINFO, MPFROMP(&info), MPFROMSHORT(sizeof info));
  return info.cRecords;
}

namespace {

struct TextAsked {
  std::string title, prompt, text;
};

MRESULT EXPENTRY TextDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) {
    auto* asked = static_cast<TextAsked*>(PVOIDFROMMP(mp2));
    WinSetWindowPtr(dialog, QWL_USER, asked);
    WinSetWindowText(dialog, asked->title.c_str());
    WinSetDlgItemText(dialog, kTextPrompt, asked->prompt.c_str());
    WinSendDlgItemMsg(dialog, kTextEntry, EM_SETTEXTLIMIT, MPFROMSHORT(800), MPVOID);
    WinSetDlgItemText(dialog, kTextEntry, asked->text.c_str());
    return 0;
  }
  if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == DID_OK) {
    auto* asked = static_cast<TextAsked*>(WinQueryWindowPtr(dialog, QWL_USER));
    asked->text = WindowText(WinWindowFromID(dialog, kTextEntry));
    WinDismissDlg(dialog, DID_OK);
    return 0;
  }
  return WinDefDlgProc(dialog, msg, mp1, mp2);
}

}  // namespace

bool AskText(HWND owner, const std::string& title, const std::string& prompt, std::string& text) {
  RegisterLibraryResources();
  TextAsked asked{title, prompt, text};
  if (WinDlgBox(HWND_DESKTOP, owner, TextDialogProc, kModule, kTextDialog, &asked) != DID_OK) return false;
  text = asked.text;
  return true;
}

void RestoreFramePosition(HWND frame, const char* key, LONG cx, LONG cy) {
  if (WinRestoreWindowPos("Lumivane", key, frame)) {
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    const LONG screenX = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), screenY = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // A position kept on a larger screen: back onto this one.
    if (swp.cx >= 50 && swp.cy >= 50 && swp.x + swp.cx > 50 && swp.y + swp.cy > 50 && swp.x < screenX && swp.y < screenY)
      return;
  }
  const LONG screenX = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), screenY = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  cx = std::min(cx, screenX), cy = std::min(cy, screenY);
  WinSetWindowPos(frame, NULLHANDLE, (screenX - cx) / 2, (screenY - cy) / 2, cx, cy, SWP_MOVE | SWP_SIZE);
}

void StoreFramePosition(HWND frame, const char* key) { WinStoreWindowPos("Lumivane", key, frame); }

std::string WindowText(HWND hwnd) {
  LONG length = WinQueryWindowTextLength(hwnd);
  std::string text(size_t(std::max<LONG>(length, 0)) + 1, '\0');
  WinQueryWindowText(hwnd, LONG(text.size()), text.data());
  text.resize(std::strlen(text.c_str()));
  return text;
}

}  // namespace pellimar
