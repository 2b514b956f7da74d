// The demo's container and notebook windows, written as program code: window
// procedures and CM_/BKM_/SPBM_ messages only.
#include "demo_container.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "pmdrg.h"

namespace {

constexpr ULONG kRecords = 1000;
constexpr USHORT kContainerId = 151;

// A list record: the container header, then the texts and the pointers the
// details view shows.
struct DemoRecord {
  RECORDCORE core;
  char title[151];
  char url[801];
  char date[11];
  char time[10];
  PSZ titlePtr;
  PSZ urlPtr;
  PSZ datePtr;
  PSZ timePtr;
  ULONG number;
};

SHORT CompareTitles(PRECORDCORE a, PRECORDCORE b, PVOID) {
  int c = strcasecmp(reinterpret_cast<DemoRecord*>(a)->title, reinterpret_cast<DemoRecord*>(b)->title);
  return static_cast<SHORT>(c < 0 ? -1 : c > 0 ? 1 : 0);
}

void FillRecords(HWND cnr, HPOINTER icon) {
  static const char* topics[] = {"Weather", "News", "Recipes", "Trains", "Astronomy", "Gardening", "Chess", "Music"};
  auto* first = static_cast<DemoRecord*>(
      PVOIDFROMMR(WinSendMsg(cnr, CM_ALLOCRECORD, MPFROMLONG(sizeof(DemoRecord) - sizeof(RECORDCORE)), MPFROMSHORT(kRecords))));
  if (first == nullptr) return;
  ULONG n = 0;
  for (DemoRecord* r = first; r != nullptr; r = reinterpret_cast<DemoRecord*>(r->core.preccNextRecord)) {
    ++n;
    const char* topic = topics[(n * 7) % 8];
    std::snprintf(r->title, sizeof r->title, "%s page %lu", topic, static_cast<unsigned long>(n));
    std::snprintf(r->url, sizeof r->url, "http://www.%s.example/page%lu.html", topic, static_cast<unsigned long>(n));
    for (char* c = r->url; *c; ++c) *c = static_cast<char>((*c >= 'A' && *c <= 'Z') ? *c - 'A' + 'a' : *c);
    std::snprintf(r->date, sizeof r->date, "1997/%02u/%02u", 1 + n % 12, 1 + n % 28);
    std::snprintf(r->time, sizeof r->time, "%02u:%02u%s", 1 + n % 12, (n * 13) % 60, (n % 2) ? "am" : "pm");
    r->titlePtr = r->title;
    r->urlPtr = r->url;
    r->datePtr = r->date;
    r->timePtr = r->time;
    r->number = n;
    r->core.hptrIcon = icon;
  }
  RECORDINSERT ri{sizeof ri, reinterpret_cast<PRECORDCORE>(CMA_END), nullptr, FALSE, CMZ_TOP, n};
  WinSendMsg(cnr, CM_INSERTRECORD, MPFROMP(first), MPFROMP(&ri));
}

void SetUpColumns(HWND cnr) {
  auto* first = static_cast<FIELDINFO*>(PVOIDFROMMR(WinSendMsg(cnr, CM_ALLOCDETAILFIELDINFO, MPFROMSHORT(6), nullptr)));
  if (first == nullptr) return;
  struct Column {
    const char* title;
    ULONG data;
    ULONG titleAttr;
    ULONG offset;
  };
  const ULONG text = CFA_STRING | CFA_LEFT | CFA_SEPARATOR | CFA_HORZSEPARATOR;
  const Column columns[] = {
      {"", CFA_OWNER | CFA_BITMAPORICON | CFA_CENTER | CFA_VCENTER, CFA_STRING | CFA_CENTER, offsetof(RECORDCORE, hptrIcon)},
      {"URL\nNumber", CFA_ULONG | CFA_RIGHT | CFA_SEPARATOR | CFA_HORZSEPARATOR, CFA_STRING | CFA_CENTER, offsetof(DemoRecord, number)},
      {"Title", text, CFA_STRING | CFA_LEFT, offsetof(DemoRecord, titlePtr)},
      {"URL", text, CFA_STRING | CFA_LEFT, offsetof(DemoRecord, urlPtr)},
      {"Date", text, CFA_STRING | CFA_LEFT, offsetof(DemoRecord, datePtr)},
      {"Time", text, CFA_STRING | CFA_LEFT, offsetof(DemoRecord, timePtr)},
  };
  FIELDINFO* titleColumn = nullptr;
  FIELDINFO* f = first;
  for (const Column& c : columns) {
    f->flData = c.data;
    f->flTitle = c.titleAttr;
    f->pTitleData = const_cast<char*>(c.title);
    f->offStruct = c.offset;
    if (std::strcmp(c.title, "Title") == 0) titleColumn = f;
    f = f->pNextFieldInfo;
  }
  FIELDINFOINSERT fi{sizeof fi, reinterpret_cast<PFIELDINFO>(CMA_FIRST), TRUE, 6};
  WinSendMsg(cnr, CM_INSERTDETAILFIELDINFO, MPFROMP(first), MPFROMP(&fi));
  CNRINFO info{};
  info.cb = sizeof info;
  info.pFieldInfoLast = titleColumn;
  info.xVertSplitbar = 260;
  WinSendMsg(cnr, CM_SETCNRINFO, MPFROMP(&info), MPFROMLONG(CMA_PFIELDINFOLAST | CMA_XVERTSPLITBAR));
  info.flWindowAttr = CV_DETAIL | CA_DETAILSVIEWTITLES;
  info.slBitmapOrIcon.cx = 18;
  info.slBitmapOrIcon.cy = 18;
  WinSendMsg(cnr, CM_SETCNRINFO, MPFROMP(&info), MPFROMLONG(CMA_FLWINDOWATTR | CMA_SLBITMAPORICON));
  WinSendMsg(cnr, CM_ARRANGE, nullptr, nullptr);
}

// Drags the selected records' addresses to another program as text.
void DragSelected(HWND window, HWND cnr) {
  ULONG count = 0;
  PVOID after = reinterpret_cast<PVOID>(CMA_FIRST);
  while (PVOID r = PVOIDFROMMR(WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, after, MPFROMSHORT(CRA_SELECTED)))) {
    ++count;
    after = r;
  }
  if (count == 0) return;
  PDRAGINFO info = DrgAllocDraginfo(count);
  if (info == nullptr) return;
  info->hwndSource = window;
  bool move = (WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000) != 0;
  after = reinterpret_cast<PVOID>(CMA_FIRST);
  for (ULONG i = 0; i < count; ++i) {
    auto* r = static_cast<DemoRecord*>(PVOIDFROMMR(WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, after, MPFROMSHORT(CRA_SELECTED))));
    after = r;
    DRAGITEM item{};
    item.hwndItem = cnr;
    item.ulItemID = i;
    item.hstrType = DrgAddStrHandle("Plain Text");
    item.hstrRMF = DrgAddStrHandle("<DRF_UNKNOWN,DRF_TEXT>");
    item.hstrContainerName = DrgAddStrHandle(r->title);
    item.hstrSourceName = DrgAddStrHandle(r->url);
    item.fsSupportedOps = move ? DO_MOVEABLE : DO_COPYABLE;
    DrgSetDragitem(info, &item, sizeof item, i);
  }
  DRAGIMAGE image{};
  image.cb = sizeof image;
  image.hImage = WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE);
  image.fl = DRG_ICON;
  if (DrgDrag(window, info, &image, 1, VK_BUTTON2, nullptr) == 0) {
    DrgAccessDraginfo(info);
    DrgDeleteDraginfoStrHandles(info);
    DrgFreeDraginfo(info);
  }
}

void SelectOnly(HWND cnr, PVOID record) {
  PVOID r;
  while ((r = PVOIDFROMMR(WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, MPFROMP(reinterpret_cast<PVOID>(CMA_FIRST)), MPFROMSHORT(CRA_SELECTED)))) != nullptr)
    WinSendMsg(cnr, CM_SETRECORDEMPHASIS, MPFROMP(r), MPFROM2SHORT(FALSE, CRA_SELECTED));
  WinSendMsg(cnr, CM_SETRECORDEMPHASIS, MPFROMP(record), MPFROM2SHORT(TRUE, CRA_SELECTED));
}

MRESULT EXPENTRY ListClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      HWND cnr = WinCreateWindow(hwnd, WC_CONTAINER, "", WS_VISIBLE | CCS_EXTENDSEL | CCS_READONLY, 0, 0, 0, 0, hwnd,
                                 HWND_TOP, kContainerId, nullptr, nullptr);
      const char font[] = "9.Helv";
      WinSetPresParam(cnr, PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font));
      SetUpColumns(cnr);
      FillRecords(cnr, WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE));
      WinSendMsg(cnr, CM_SORTRECORD, MPFROMP(reinterpret_cast<void*>(&CompareTitles)), nullptr);
      PVOID first = PVOIDFROMMR(WinSendMsg(cnr, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
      if (first != nullptr) WinSendMsg(cnr, CM_SETRECORDEMPHASIS, MPFROMP(first), MPFROM2SHORT(TRUE, CRA_SELECTED | CRA_CURSORED));
      WinSendMsg(cnr, CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, 0));
      return 0;
    }
    case WM_CLOSE:
      // Closing this window leaves the rest of the demo running.
      WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT));
      return 0;
    case WM_SIZE:
      WinSetWindowPos(WinWindowFromID(hwnd, kContainerId), HWND_TOP, 0, 0, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2),
                      SWP_MOVE | SWP_SIZE);
      return 0;
    case WM_DRAWITEM: {
      // The icon column: the record's icon in the middle of its cell.
      auto* item = static_cast<OWNERITEM*>(PVOIDFROMMP(mp2));
      auto* info = reinterpret_cast<CNRDRAWITEMINFO*>(item->hItem);
      if (SHORT1FROMMP(mp1) != kContainerId || info == nullptr || info->pRecord == nullptr || item->idItem != 0 ||
          !(info->pFieldInfo->flData & CFA_OWNER))
        return MRFROMLONG(FALSE);
      RECTL& r = item->rclItem;
      LONG x = r.xLeft + (r.xRight - r.xLeft) / 2 - 8;
      LONG y = r.yBottom + (r.yTop - r.yBottom) / 2 - 8;
      return MRFROMLONG(WinDrawPointer(item->hps, x, y, info->pRecord->hptrIcon, DP_MINI));
    }
    case WM_CONTROL: {
      if (SHORT1FROMMP(mp1) != kContainerId) return 0;
      HWND cnr = WinWindowFromID(hwnd, kContainerId);
      switch (SHORT2FROMMP(mp1)) {
        case CN_ENTER: {
          auto* enter = static_cast<NOTIFYRECORDENTER*>(PVOIDFROMMP(mp2));
          if (enter->pRecord != nullptr)
            WinMessageBox(HWND_DESKTOP, hwnd, reinterpret_cast<DemoRecord*>(enter->pRecord)->url, "", 0, MB_OK | MB_INFORMATION);
          return 0;
        }
        case CN_CONTEXTMENU:
          if (PVOIDFROMMP(mp2) != nullptr) SelectOnly(cnr, PVOIDFROMMP(mp2));
          return 0;
        case CN_INITDRAG: {
          auto* init = static_cast<CNRDRAGINIT*>(PVOIDFROMMP(mp2));
          if (init->pRecord == nullptr) return MRFROMLONG(FALSE);
          if (!(init->pRecord->flRecordAttr & CRA_SELECTED)) SelectOnly(cnr, init->pRecord);
          DragSelected(hwnd, cnr);
          return MRFROMLONG(TRUE);
        }
        default:
          return 0;
      }
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// One notebook page: a plain window with a few controls.
MRESULT EXPENTRY PageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    RECTL r;
    HPS hps = WinBeginPaint(hwnd, 0, &r);
    WinQueryWindowRect(hwnd, &r);
    WinFillRect(hps, &r, CLR_PALEGRAY);
    WinEndPaint(hps);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HWND MakePage(HWND nbk, const char* tab, const char* status) {
  ULONG id = LONGFROMMR(WinSendMsg(nbk, BKM_INSERTPAGE, 0, MPFROM2SHORT(BKA_MAJOR | BKA_STATUSTEXTON | BKA_AUTOPAGESIZE, BKA_LAST)));
  WinSendMsg(nbk, BKM_SETSTATUSLINETEXT, MPFROMLONG(id), MPFROMP(status));
  WinSendMsg(nbk, BKM_SETTABTEXT, MPFROMLONG(id), MPFROMP(tab));
  HWND page = WinCreateWindow(nbk, "DemoPage", "", WS_VISIBLE, 0, 0, 300, 200, nbk, HWND_TOP, 0, nullptr, nullptr);
  WinSendMsg(nbk, BKM_SETPAGEWINDOWHWND, MPFROMLONG(id), MPFROMHWND(page));
  return page;
}

void AddText(HWND page, const char* text, LONG x, LONG y, LONG cx) {
  WinCreateWindow(page, WC_STATIC, text, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER, x, y, cx, 20, page, HWND_TOP, 0,
                  nullptr, nullptr);
}

// A label and a read-only spin button over six values, showing entry `index`.
void AddSpinButton(HWND page, const char* label, LONG y, ULONG id, const char* const* values, LONG index) {
  AddText(page, label, 16, y, 180);
  HWND spin = WinCreateWindow(page, WC_SPINBUTTON, "", WS_VISIBLE | SPBS_READONLY | SPBS_MASTER, 200, y, 70, 22, page,
                              HWND_TOP, id, nullptr, nullptr);
  WinSendMsg(spin, SPBM_SETARRAY, MPFROMP(values), MPFROMSHORT(6));
  WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(index), 0);
}

MRESULT EXPENTRY NotebookClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      HWND nbk = WinCreateWindow(hwnd, WC_NOTEBOOK, "", WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, 331, nullptr, nullptr);
      WinSendMsg(nbk, BKM_DELETEPAGE, 0, MPFROMSHORT(BKA_ALL));
      WinSendMsg(nbk, BKM_SETDIMENSIONS, MPFROM2SHORT(90, 30), MPFROMSHORT(BKA_MAJORTAB));
      HWND general = MakePage(nbk, "General", "General");
      const char* minimums[] = {" 10", " 20", " 30", " 40", " 50", " 60"};
      AddSpinButton(general, "Minimum number of URLs", 230, 355, minimums, 3);
      const char* maximums[] = {" 50", " 60", " 70", " 80", " 90", "100"};
      AddSpinButton(general, "Maximum number of URLs", 195, 356, maximums, 1);
      HWND sites = MakePage(nbk, "SigSites", "Significant Sites");
      AddText(sites, "Sites are counted by domain.", 16, 230, 300);
      HWND proxies = MakePage(nbk, "Proxies", "Proxy Support");
      AddText(proxies, "No proxy is set.", 16, 230, 300);
      WinSendMsg(nbk, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(CLR_BLUE), MPFROMLONG(BKA_FOREGROUNDMAJORCOLORINDEX));
      WinSendMsg(nbk, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(CLR_PALEGRAY), MPFROMLONG(BKA_BACKGROUNDPAGECOLORINDEX));
      return 0;
    }
    case WM_CLOSE:
      WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT));
      return 0;
    case WM_SIZE:
      WinSetWindowPos(WinWindowFromID(hwnd, 331), HWND_TOP, 0, 0, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2), SWP_MOVE | SWP_SIZE);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

HWND OpenFrame(HAB hab, PCSZ cls, PFNWP proc, PCSZ title, LONG x, LONG y, LONG cx, LONG cy) {
  WinRegisterClass(hab, cls, proc, CS_SIZEREDRAW, 0);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST;
  HWND client = 0;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, cls, title, WS_VISIBLE, 0, 1, &client);
  if (frame == 0) return 0;
  WinSetWindowPos(frame, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
  return frame;
}

}  // namespace

HWND DemoOpenContainerWindow(HAB hab) {
  return OpenFrame(hab, "DemoListClient", ListClientProc, "Demo Jump List", 40, 80, 760, 460);
}

HWND DemoOpenNotebookWindow(HAB hab) {
  WinRegisterClass(hab, "DemoPage", PageProc, 0, 0);
  return OpenFrame(hab, "DemoNotebookClient", NotebookClientProc, "Demo Properties", 120, 120, 480, 360);
}
