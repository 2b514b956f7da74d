// The notebook frame of the properties: building the six pages, Defaults and Help,
// and the closing check that walks the pages in order.
#include <cstring>

#include "pmhelp.h"
#include "properties.h"
#include "properties_dialogs.h"
#include "resource_ids.h"
#include "settings.h"

namespace {

constexpr USHORT kPageCount = 6;

struct PageEntry {
  ULONG dialog;
  const char* status;
  const char* tab;
};

const PageEntry kPages[kPageCount] = {
    {IDD_PAGE_GENERAL, "General", "General"},
    {IDD_PAGE_NAVIGATOR, "Netscape Navigator", "Navigator"},
    {IDD_PAGE_WEBEXPLORER, "IBM WebExplorer", "WebExplorer"},
    {IDD_PAGE_SIGSITES, "Significant Sites", "SigSites"},
    {IDD_PAGE_PAGEMINING, "Page Mining", "PageMining"},
    {IDD_PAGE_PROXY, "Proxy Support", "Proxies"},
};

// The notebook's page ids in the order of kPages, for the closing check. The
// notebook is modal and there is only ever one.
ULONG pageIds[kPageCount];

void BuildPages(HWND dialog) {
  HAB hab = WinQueryAnchorBlock(dialog);
  WinSetAccelTable(hab, WinLoadAccelTable(hab, NULLHANDLE, ID_PROPACCEL), dialog);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  HWND notebook = WinWindowFromID(dialog, IDC_NOTEBOOK);
  WinSendMsg(notebook, BKM_DELETEPAGE, MPVOID, MPFROMSHORT(BKA_ALL));
  WinSendMsg(notebook, BKM_SETDIMENSIONS, MPFROM2SHORT(90, 30), MPFROMSHORT(BKA_MAJORTAB));
  for (USHORT i = 0; i < kPageCount; ++i) {
    ULONG id = LONGFROMMR(
        WinSendMsg(notebook, BKM_INSERTPAGE, MPVOID, MPFROM2SHORT(BKA_STATUSTEXTON | BKA_MAJOR, BKA_LAST)));
    pageIds[i] = id;
    WinSendMsg(notebook, BKM_SETSTATUSLINETEXT, MPFROMLONG(id), MPFROMP(kPages[i].status));
    WinSendMsg(notebook, BKM_SETTABTEXT, MPFROMLONG(id), MPFROMP(kPages[i].tab));
    HWND page = WinLoadDlg(notebook, notebook, PropertyPageProc, NULLHANDLE, kPages[i].dialog, nullptr);
    WinSendMsg(notebook, BKM_SETPAGEWINDOWHWND, MPFROMLONG(id), MPFROMHWND(page));
  }
  WinSendMsg(notebook, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(CLR_BLUE), MPFROMLONG(BKA_FOREGROUNDMAJORCOLORINDEX));
  WinSendMsg(notebook, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(CLR_PALEGRAY), MPFROMLONG(BKA_BACKGROUNDPAGECOLORINDEX));
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}

// Each page stores its values in turn; the first that refuses is turned to and the
// notebook stays open. Pages before it have stored theirs by then.
bool SavePages(HWND dialog) {
  HWND notebook = WinWindowFromID(dialog, IDC_NOTEBOOK);
  for (ULONG id : pageIds) {
    HWND page = static_cast<HWND>(LONGFROMMR(WinSendMsg(notebook, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(id), MPVOID)));
    if (!page) continue;
    if (!LONGFROMMR(WinSendMsg(page, UM_SAVEPAGE, MPVOID, MPVOID))) {
      WinSendMsg(notebook, BKM_TURNTOPAGE, MPFROMLONG(id), MPVOID);
      return false;
    }
  }
  return true;
}

void ResetTopPage(HWND dialog) {
  HWND notebook = WinWindowFromID(dialog, IDC_NOTEBOOK);
  ULONG top = LONGFROMMR(WinSendMsg(notebook, BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_TOP, BKA_MAJOR)));
  HWND page = static_cast<HWND>(LONGFROMMR(WinSendMsg(notebook, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(top), MPVOID)));
  if (page) WinSendMsg(page, WM_COMMAND, MPFROMSHORT(IDC_DEFAULTS), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

}  // namespace

MRESULT PropertiesNotebookProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      BuildPages(dialog);
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      // Defaults and Help; Esc that reaches the dialog as its cancel command closes
      // as the system menu does. Every way out goes through the check.
      if (SHORT1FROMMP(mp1) == DID_CANCEL && SavePages(dialog)) WinDismissDlg(dialog, DID_OK);
      if (SHORT1FROMMP(mp1) == IDC_DEFAULTS) ResetTopPage(dialog);
      if (SHORT1FROMMP(mp1) == IDC_PROPHELP) {
        if (HWND help = WinQueryHelpInstance(dialog))
          WinSendMsg(help, HM_DISPLAY_HELP, MPFROMLONG(HELP_PANEL_PROPERTIES), MPFROMSHORT(HM_RESOURCEID));
      }
      return 0;
    case WM_SYSCOMMAND:
      if (SHORT1FROMMP(mp1) != SC_CLOSE) return WinDefDlgProc(dialog, msg, mp1, mp2);
      if (SavePages(dialog)) WinDismissDlg(dialog, DID_OK);
      return 0;
    case WM_CLOSE:
      if (SavePages(dialog)) WinDismissDlg(dialog, DID_OK);
      return 0;
    default:
      return WinDefDlgProc(dialog, msg, mp1, mp2);
  }
}

void OpenProperties(HWND owner) {
  RegisterPropertiesDialogs();
  std::memset(pageIds, 0, sizeof pageIds);
  WinDlgBox(HWND_DESKTOP, owner, PropertiesNotebookProc, NULLHANDLE, IDD_PROPERTIES, nullptr);
  WriteSettings(&ProgramSettings);
}
