#include "properties_dialogs.h"

#include <mutex>

#include "pmres.h"

namespace {

constexpr ULONG kText = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kWrapped = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK;
constexpr ULONG kGroup = WS_VISIBLE | SS_GROUPBOX;
constexpr ULONG kEntry = WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL;
constexpr ULONG kCheck = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr ULONG kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr ULONG kSpin = WS_VISIBLE | WS_TABSTOP | SPBS_READONLY | SPBS_MASTER | SPBS_JUSTRIGHT;

// Every page is a borderless child dialog of the notebook's page area.
PmDlgTemplate Page(ULONG id, std::vector<PmDlgItem> items) {
  return PmDlgTemplate{id, "", 0, 0, 270, 160, WS_VISIBLE | WS_CLIPSIBLINGS, 0, std::move(items)};
}

PmDlgTemplate GeneralPage() {
  return Page(IDD_PAGE_GENERAL,
              {PmDlgItem{WC_STATIC, "Web Browser", 101, 6, 112, 126, 46, kGroup},
               PmDlgItem{WC_BUTTON, "Netscape Navigator", IDC_GEN_NAVIGATOR, 30, 134, 100, 10, kRadio | WS_TABSTOP | WS_GROUP},
               PmDlgItem{WC_BUTTON, "IBM WebExplorer", IDC_GEN_WEBEXPLORER, 30, 118, 100, 10, kRadio},
               PmDlgItem{WC_STATIC, "#206", IDC_GEN_NAVICON, 12, 132, 14, 14, WS_VISIBLE | SS_ICON},
               PmDlgItem{WC_STATIC, "#206", IDC_GEN_WEBICON, 12, 116, 14, 14, WS_VISIBLE | SS_ICON},
               PmDlgItem{WC_STATIC, "Jump list", 106, 138, 112, 126, 46, kGroup},
               PmDlgItem{WC_SPINBUTTON, "", IDC_GEN_JUMPMIN, 144, 132, 30, 12, kSpin | WS_GROUP},
               PmDlgItem{WC_STATIC, "Minimum number of URLs", 107, 178, 132, 84, 12, kText},
               PmDlgItem{WC_SPINBUTTON, "", IDC_GEN_JUMPMAX, 144, 116, 30, 12, kSpin},
               PmDlgItem{WC_STATIC, "Maximum number of URLs", 108, 178, 116, 84, 12, kText},
               PmDlgItem{WC_STATIC, "Position after load", 112, 6, 30, 126, 78, kGroup},
               PmDlgItem{WC_BUTTON, "None", IDC_GEN_POS_NONE, 12, 88, 110, 10, kRadio | WS_TABSTOP | WS_GROUP},
               PmDlgItem{WC_BUTTON, "Upper left", IDC_GEN_POS_NONE + 1, 12, 76, 110, 10, kRadio},
               PmDlgItem{WC_BUTTON, "Upper right", IDC_GEN_POS_NONE + 2, 12, 64, 110, 10, kRadio},
               PmDlgItem{WC_BUTTON, "Lower left", IDC_GEN_POS_NONE + 3, 12, 52, 110, 10, kRadio},
               PmDlgItem{WC_BUTTON, "Lower right", IDC_GEN_POS_NONE + 4, 12, 40, 110, 10, kRadio},
               PmDlgItem{WC_BUTTON, "Include toolbar descriptions", IDC_GEN_TOOLBARDESC, 6, 16, 256, 10, kCheck | WS_GROUP},
               PmDlgItem{WC_BUTTON, "Record URL addresses in monthly log files", IDC_GEN_RECORDLOG, 6, 4, 256, 10, kCheck}});
}

// The Navigator and WebExplorer pages differ only in their texts.
PmDlgTemplate BrowserPage(ULONG id, const std::string& name) {
  return Page(id, {PmDlgItem{WC_STATIC, name + " path and file name", 317, 6, 148, 200, 9, kText},
                   PmDlgItem{WC_ENTRYFIELD, "", IDC_BRW_EXE, 8, 136, 206, 10, kEntry | WS_GROUP},
                   PmDlgItem{WC_BUTTON, "Find", IDC_BRW_FINDEXE, 220, 134, 44, 14, kPush},
                   PmDlgItem{WC_STATIC, name + " start-up parameters", 318, 6, 122, 200, 9, kText},
                   PmDlgItem{WC_ENTRYFIELD, "", IDC_BRW_PARMS, 8, 110, 206, 10, kEntry},
                   PmDlgItem{WC_BUTTON, "Automatically open and close " + name, IDC_BRW_AUTOLOAD, 6, 94, 256, 10, kCheck},
                   PmDlgItem{WC_STATIC, "Window list search string", 319, 6, 80, 124, 9, kText},
                   PmDlgItem{WC_ENTRYFIELD, "", IDC_BRW_TASKLIST, 8, 68, 120, 10, kEntry},
                   PmDlgItem{WC_STATIC, "Title bar search string", 321, 138, 80, 124, 9, kText},
                   PmDlgItem{WC_ENTRYFIELD, "", IDC_BRW_WINDOWSTR, 140, 68, 120, 10, kEntry},
                   PmDlgItem{WC_STATIC, "Title delimiter", 324, 6, 54, 124, 9, kText},
                   PmDlgItem{WC_ENTRYFIELD, "", IDC_BRW_DELIM, 8, 42, 60, 10, kEntry},
                   PmDlgItem{WC_STATIC, "Alternate URL window location", 329, 6, 28, 200, 9, kText},
                   PmDlgItem{WC_ENTRYFIELD, "", IDC_BRW_ALTLOC, 8, 16, 206, 10, kEntry},
                   PmDlgItem{WC_BUTTON, "Find", IDC_BRW_FINDALT, 220, 14, 44, 14, kPush}});
}

PmDlgTemplate SigSitesPage() {
  return Page(IDD_PAGE_SIGSITES,
              {PmDlgItem{WC_BUTTON, "Enable the tracking of Significant Sites", IDC_SIG_ENABLE, 6, 140, 256, 10, kCheck},
               PmDlgItem{WC_STATIC, "Style", 329, 6, 84, 258, 46, kGroup},
               PmDlgItem{WC_BUTTON, "Consider site to be domain", IDC_SIG_DOMAIN, 14, 106, 240, 10, kRadio | WS_TABSTOP | WS_GROUP},
               PmDlgItem{WC_BUTTON, "Consider site to be domain plus first directory", IDC_SIG_DOMAIN + 1, 14, 92, 240, 10, kRadio}});
}

constexpr const char* kReopenNote =
    "NOTE:  All open Lumivane windows must be closed and   re-opened before changes to these settings will take effect.";

PmDlgTemplate PageMiningPage() {
  return Page(IDD_PAGE_PAGEMINING,
              {PmDlgItem{WC_STATIC, "Enter file extensions to be treated as .HTM files", 338, 6, 148, 258, 9, kText},
               PmDlgItem{WC_STATIC, "(place a space or a comma between each extension)", 339, 6, 139, 258, 9, kText},
               PmDlgItem{WC_ENTRYFIELD, "", IDC_PM_HTM, 8, 126, 254, 10, kEntry | WS_GROUP},
               PmDlgItem{WC_STATIC, "Enter file extensions to be treated as .ZIP files", 340, 6, 108, 258, 9, kText},
               PmDlgItem{WC_STATIC, "(Files will not be downloaded during a Page Mine)", 341, 6, 99, 258, 9, kText},
               PmDlgItem{WC_STATIC, "(place a space or a comma between each extension)", 342, 6, 90, 258, 9, kText},
               PmDlgItem{WC_ENTRYFIELD, "", IDC_PM_ZIP, 8, 77, 254, 10, kEntry},
               PmDlgItem{WC_STATIC, kReopenNote, 343, 6, 20, 258, 30, kWrapped}});
}

PmDlgTemplate ProxyPage() {
  return Page(IDD_PAGE_PROXY,
              {PmDlgItem{WC_STATIC, "HTTP Proxy Server:", 607, 6, 146, 180, 9, kText},
               PmDlgItem{WC_ENTRYFIELD, "", IDC_PROXY_SERVER, 8, 134, 180, 10, kEntry | WS_GROUP},
               PmDlgItem{WC_STATIC, "HTTP Proxy Port:", 608, 198, 146, 66, 9, kText},
               PmDlgItem{WC_ENTRYFIELD, "", IDC_PROXY_PORT, 200, 134, 40, 10, kEntry},
               PmDlgItem{WC_STATIC, "FTP Proxy Server:", 609, 6, 120, 180, 9, kText},
               PmDlgItem{WC_ENTRYFIELD, "", IDC_FTP_SERVER, 8, 108, 180, 10, kEntry},
               PmDlgItem{WC_STATIC, "FTP Proxy Port:", 610, 198, 120, 66, 9, kText},
               PmDlgItem{WC_ENTRYFIELD, "", IDC_FTP_PORT, 200, 108, 40, 10, kEntry},
               PmDlgItem{WC_STATIC, "Servers that should not go through Proxy", 611, 6, 94, 258, 9, kText},
               PmDlgItem{WC_STATIC, "(place a comma between each server)", 612, 6, 85, 258, 9, kText},
               PmDlgItem{WC_ENTRYFIELD, "", IDC_PROXY_IGNORE, 8, 72, 254, 10, kEntry},
               PmDlgItem{WC_BUTTON, "Enable Proxy Support", IDC_PROXY_ENABLE, 6, 54, 256, 10, kCheck},
               PmDlgItem{WC_STATIC, kReopenNote, 613, 6, 10, 258, 30, kWrapped}});
}

PmDlgTemplate Notebook() {
  return PmDlgTemplate{IDD_PROPERTIES,
                       "Lumivane Properties",
                       0, 0, 284, 218,
                       WS_VISIBLE | FS_DLGBORDER,
                       FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
                       {PmDlgItem{WC_NOTEBOOK, "", IDC_NOTEBOOK, 4, 24, 276, 190,
                                  WS_VISIBLE | WS_TABSTOP | BKS_MAJORTABTOP | BKS_STATUSTEXTLEFT},
                        PmDlgItem{WC_BUTTON, "Defaults", IDC_DEFAULTS, 4, 4, 54, 16, kPush | WS_GROUP},
                        PmDlgItem{WC_BUTTON, "Help", IDC_PROPHELP, 62, 4, 54, 16, kPush}}};
}

// Esc closes the notebook as the system menu's Close does; F1 is Help.
PmAccelTemplate NotebookAccelerators() {
  return PmAccelTemplate{ID_PROPACCEL,
                         {ACCEL{AF_VIRTUALKEY | AF_SYSCOMMAND, VK_ESC, SC_CLOSE}, ACCEL{AF_VIRTUALKEY, VK_F1, IDC_PROPHELP}}};
}

}  // namespace

void RegisterPropertiesDialogs() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    PmRegisterDialog(NULLHANDLE, Notebook());
    PmRegisterDialog(NULLHANDLE, GeneralPage());
    PmRegisterDialog(NULLHANDLE, BrowserPage(IDD_PAGE_NAVIGATOR, "Navigator"));
    PmRegisterDialog(NULLHANDLE, BrowserPage(IDD_PAGE_WEBEXPLORER, "WebExplorer"));
    PmRegisterDialog(NULLHANDLE, SigSitesPage());
    PmRegisterDialog(NULLHANDLE, PageMiningPage());
    PmRegisterDialog(NULLHANDLE, ProxyPage());
    PmRegisterAccelTable(NULLHANDLE, NotebookAccelerators());
  });
}
