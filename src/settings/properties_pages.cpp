// The six pages of the properties notebook: filling, defaults and storing, each
// chosen by the page's window id.
#include <algorithm>
#include <cstdio>

#include "alt_location.h"
#include "file_dialog.h"
#include "files.h"
#include "message.h"
#include "program_paths.h"
#include "properties.h"
#include "properties_dialogs.h"
#include "settings.h"
#include "text.h"

namespace {

const char* const kMinimumEntries[] = {" 10", " 20", " 30", " 40", " 50", " 60"};
const char* const kMaximumEntries[] = {" 50", " 60", " 70", " 80", " 90", "100"};
constexpr LONG kEntryCount = 6;

// A jump list limit from the profile that names no entry shows the nearest entry;
// while the user leaves that entry (and Defaults) alone, the profile's value is
// stored back as it was. The notebook is modal, so one record serves.
struct ShownLimit {
  SHORT value;   // the value the page was filled with
  LONG index;    // the entry shown for it
  bool keep;     // the value names no entry and the user has not chosen one yet
};
ShownLimit shownMin, shownMax;

ULONG Checked(HWND page, ULONG id) { return LONGFROMMR(WinSendDlgItemMsg(page, id, BM_QUERYCHECK, MPVOID, MPVOID)) ? 1 : 0; }
void Check(HWND page, ULONG id, LONG on) { WinSendDlgItemMsg(page, id, BM_SETCHECK, MPFROMSHORT(on ? 1 : 0), MPVOID); }

// Checks radio button first + index of a group of count, and unchecks the others.
void CheckRadio(HWND page, ULONG first, LONG count, LONG index) {
  for (LONG i = 0; i < count; ++i) Check(page, first + static_cast<ULONG>(i), i == index);
}
LONG CheckedRadio(HWND page, ULONG first, LONG count) {
  for (LONG i = 0; i < count; ++i)
    if (Checked(page, first + static_cast<ULONG>(i))) return i;
  return 0;
}

void Limit(HWND page, ULONG id, USHORT limit) { WinSendDlgItemMsg(page, id, EM_SETTEXTLIMIT, MPFROMSHORT(limit), MPVOID); }
void Text(HWND page, ULONG id, const char* text) { WinSetDlgItemText(page, id, text); }
void Read(HWND page, ULONG id, char* buffer, LONG size) { WinQueryDlgItemText(page, id, size, buffer); }

LONG SpinIndex(HWND page, ULONG id) {
  LONG index = 0;
  WinSendDlgItemMsg(page, id, SPBM_QUERYVALUE, MPFROMP(&index), MPFROM2SHORT(0, SPBQ_ALWAYSUPDATE));
  return index;
}
void SetSpinIndex(HWND page, ULONG id, LONG index) {
  WinSendDlgItemMsg(page, id, SPBM_SETCURRENTVALUE, MPFROMLONG(index), MPVOID);
}

ShownLimit ShowLimit(SHORT value, LONG first) {
  LONG index = JumpListIndex(value, first);
  return ShownLimit{value, index, value != first + 10 * index};
}
SHORT ChosenLimit(const ShownLimit& shown, LONG index, LONG first) {
  if (shown.keep && index == shown.index) return shown.value;
  return static_cast<SHORT>(first + 10 * index);
}

// ---- General ----------------------------------------------------------------------

void SetIconFromFile(HWND page, ULONG id, const char* name) {
  char path[300];
  std::snprintf(path, sizeof path, "%s/%s", ProgramDir, name);
  if (!FileReadable(path)) return;  // the template's icon stays
  if (HPOINTER icon = WinLoadFileIcon(path, FALSE)) WinSendDlgItemMsg(page, id, SM_SETHANDLE, MPFROMLONG(icon), MPVOID);
}

void FillGeneral(HWND page) {
  const ProgramSettingsRecord& s = ProgramSettings;
  SetIconFromFile(page, IDC_GEN_NAVICON, "netscape.ico");
  SetIconFromFile(page, IDC_GEN_WEBICON, "explore.ico");
  Check(page, IDC_GEN_NAVIGATOR, BrowserInUse() != 1);
  Check(page, IDC_GEN_WEBEXPLORER, BrowserInUse() == 1);
  Check(page, IDC_GEN_TOOLBARDESC, s.ToolBarDesc);
  Check(page, IDC_GEN_RECORDLOG, LoadSetting(s.RecordLog));
  CheckRadio(page, IDC_GEN_POS_NONE, 5, LoadSetting(s.LoadPostion));
  WinSendDlgItemMsg(page, IDC_GEN_JUMPMIN, SPBM_SETARRAY, MPFROMP(kMinimumEntries), MPFROMSHORT(kEntryCount));
  WinSendDlgItemMsg(page, IDC_GEN_JUMPMAX, SPBM_SETARRAY, MPFROMP(kMaximumEntries), MPFROMSHORT(kEntryCount));
  shownMin = ShowLimit(LoadSetting(s.JumpListMin), 10);
  shownMax = ShowLimit(LoadSetting(s.JumpListMax), 50);
  SetSpinIndex(page, IDC_GEN_JUMPMIN, shownMin.index);
  SetSpinIndex(page, IDC_GEN_JUMPMAX, shownMax.index);
}

void DefaultGeneral(HWND page) {
  Check(page, IDC_GEN_NAVIGATOR, 1);
  Check(page, IDC_GEN_WEBEXPLORER, 0);
  Check(page, IDC_GEN_TOOLBARDESC, 1);
  Check(page, IDC_GEN_RECORDLOG, 1);
  CheckRadio(page, IDC_GEN_POS_NONE, 5, 0);
  SetSpinIndex(page, IDC_GEN_JUMPMIN, 3);
  SetSpinIndex(page, IDC_GEN_JUMPMAX, 1);
  shownMin.keep = shownMax.keep = false;
}

ULONG SaveGeneral(HWND page) {
  SHORT minimum = ChosenLimit(shownMin, SpinIndex(page, IDC_GEN_JUMPMIN), 10);
  SHORT maximum = ChosenLimit(shownMax, SpinIndex(page, IDC_GEN_JUMPMAX), 50);
  if (minimum >= maximum) {
    ShowMessage(page, MB_OK | MB_ERROR, "The jump list minimum value must be less than the maximum value.");
    return 0;
  }
  ProgramSettingsRecord& s = ProgramSettings;
  SetBrowserInUse(Checked(page, IDC_GEN_NAVIGATOR) ? 0 : 1);
  StoreSetting(s.JumpListMin, minimum);
  StoreSetting(s.JumpListMax, maximum);
  s.ToolBarDesc = static_cast<LONG>(Checked(page, IDC_GEN_TOOLBARDESC));
  StoreSetting(s.RecordLog, static_cast<LONG>(Checked(page, IDC_GEN_RECORDLOG)));
  StoreSetting(s.LoadPostion, static_cast<SHORT>(CheckedRadio(page, IDC_GEN_POS_NONE, 5)));
  return 1;
}

// ---- Navigator and WebExplorer ------------------------------------------------------

BrowserProfile& PageProfile(HWND page) {
  return WinQueryWindowUShort(page, QWS_ID) == IDD_PAGE_NAVIGATOR ? ProgramSettings.Navigator : ProgramSettings.WebExplorer;
}
bool IsNavigatorPage(HWND page) { return WinQueryWindowUShort(page, QWS_ID) == IDD_PAGE_NAVIGATOR; }

void FillBrowser(HWND page) {
  const BrowserProfile& p = PageProfile(page);
  Limit(page, IDC_BRW_EXE, 251);
  Limit(page, IDC_BRW_PARMS, 100);
  Limit(page, IDC_BRW_TASKLIST, 100);
  Limit(page, IDC_BRW_WINDOWSTR, 100);
  Limit(page, IDC_BRW_DELIM, 50);
  Limit(page, IDC_BRW_ALTLOC, 199);
  Check(page, IDC_BRW_AUTOLOAD, p.AutoLoad);
  Text(page, IDC_BRW_EXE, p.ExploreExe);
  Text(page, IDC_BRW_PARMS, p.ExploreParms);
  Text(page, IDC_BRW_TASKLIST, p.TasklistStr);
  Text(page, IDC_BRW_WINDOWSTR, p.WindowStr);
  Text(page, IDC_BRW_DELIM, p.TBDelim);
  Text(page, IDC_BRW_ALTLOC, p.AltLocation);
}

void DefaultBrowser(HWND page) {
  bool navigator = IsNavigatorPage(page);
  Check(page, IDC_BRW_AUTOLOAD, 0);
  Text(page, IDC_BRW_EXE, navigator ? "netscape.exe" : "explore.exe");
  Text(page, IDC_BRW_PARMS, navigator ? "" : "-q -t 4");
  Text(page, IDC_BRW_TASKLIST, navigator ? "Netscape" : "IBM WebExplorer");
  Text(page, IDC_BRW_WINDOWSTR, navigator ? "Netscape" : "IBM WebExplorer");
  Text(page, IDC_BRW_DELIM, "-");
  Text(page, IDC_BRW_ALTLOC, "");
}

ULONG SaveBrowser(HWND page) {
  bool navigator = IsNavigatorPage(page);
  BrowserProfile read{};
  read.AutoLoad = static_cast<LONG>(Checked(page, IDC_BRW_AUTOLOAD));
  Read(page, IDC_BRW_EXE, read.ExploreExe, 251);
  Read(page, IDC_BRW_PARMS, read.ExploreParms, 101);
  Read(page, IDC_BRW_TASKLIST, read.TasklistStr, 101);
  Read(page, IDC_BRW_WINDOWSTR, read.WindowStr, 101);
  Read(page, IDC_BRW_DELIM, read.TBDelim, 101);
  Read(page, IDC_BRW_ALTLOC, read.AltLocation, 200);
  TrimBlanks(read.ExploreExe);
  TrimBlanks(read.ExploreParms);
  TrimBlanks(read.TasklistStr);
  TrimBlanks(read.WindowStr);
  TrimBlanks(read.TBDelim);
  const char* name = navigator ? "NetScape" : "WebExplorer";
  if (!read.ExploreExe[0]) {
    ShowMessage(page, MB_OK | MB_ERROR, "Please enter the %s path.", name);
    return 0;
  }
  if (!read.TasklistStr[0]) {
    ShowMessage(page, MB_OK | MB_ERROR, "Please enter the %s task list string.", name);
    return 0;
  }
  std::lock_guard<std::mutex> lock(BrowserProfileLock());
  PageProfile(page) = read;
  return 1;
}

// Find: the file dialog starts at the path typed so far (250 characters).
void FindBrowserProgram(HWND page) {
  char path[kChosenPathSize] = "";
  Read(page, IDC_BRW_EXE, path, sizeof path);
  if (ChooseFile(page, path) == 1) Text(page, IDC_BRW_EXE, path);
}

void FindAlternateLocation(HWND page) {
  char path[kIdPathSize] = "";
  if (FindAltLocation(page, path) == 1) Text(page, IDC_BRW_ALTLOC, path);
}

// ---- Significant sites, page mining, proxies ----------------------------------------

void FillSigSites(HWND page) {
  Check(page, IDC_SIG_ENABLE, LoadSetting(ProgramSettings.SaveSigSites));
  CheckRadio(page, IDC_SIG_DOMAIN, 2, LoadSetting(ProgramSettings.SigSiteStyle));
}
void DefaultSigSites(HWND page) {
  Check(page, IDC_SIG_ENABLE, 1);
  CheckRadio(page, IDC_SIG_DOMAIN, 2, 0);
}
ULONG SaveSigSites(HWND page) {
  StoreSetting(ProgramSettings.SaveSigSites, static_cast<LONG>(Checked(page, IDC_SIG_ENABLE)));
  StoreSetting(ProgramSettings.SigSiteStyle, static_cast<SHORT>(CheckedRadio(page, IDC_SIG_DOMAIN, 2)));
  return 1;
}

void FillPageMining(HWND page) {
  Limit(page, IDC_PM_HTM, 200);
  Limit(page, IDC_PM_ZIP, 200);
  Text(page, IDC_PM_HTM, ProgramSettings.PMLikeHtm);
  Text(page, IDC_PM_ZIP, ProgramSettings.PMLikeZip);
}
void DefaultPageMining(HWND page) {
  Text(page, IDC_PM_HTM, "");
  Text(page, IDC_PM_ZIP, "");
}
ULONG SavePageMining(HWND page) {
  Read(page, IDC_PM_HTM, ProgramSettings.PMLikeHtm, sizeof ProgramSettings.PMLikeHtm);
  Read(page, IDC_PM_ZIP, ProgramSettings.PMLikeZip, sizeof ProgramSettings.PMLikeZip);
  LowerCaseAscii(ProgramSettings.PMLikeHtm);
  LowerCaseAscii(ProgramSettings.PMLikeZip);
  return 1;
}

void FillProxy(HWND page) {
  const ProgramSettingsRecord& s = ProgramSettings;
  Limit(page, IDC_PROXY_SERVER, 800);
  Limit(page, IDC_PROXY_PORT, 4);
  Limit(page, IDC_FTP_SERVER, 800);
  Limit(page, IDC_FTP_PORT, 4);
  Limit(page, IDC_PROXY_IGNORE, 8009);
  Text(page, IDC_PROXY_SERVER, s.ProxyServer);
  Text(page, IDC_PROXY_PORT, s.ProxyPort);
  Text(page, IDC_FTP_SERVER, s.FTPServer);
  Text(page, IDC_FTP_PORT, s.FTPPort);
  Text(page, IDC_PROXY_IGNORE, s.ProxyIgnore);
  Check(page, IDC_PROXY_ENABLE, s.ProxyEnabled);
}
void DefaultProxy(HWND page) {
  Text(page, IDC_PROXY_SERVER, "");
  Text(page, IDC_PROXY_PORT, "80");
  Text(page, IDC_FTP_SERVER, "");
  Text(page, IDC_FTP_PORT, "21");
  Text(page, IDC_PROXY_IGNORE, "");
  Check(page, IDC_PROXY_ENABLE, 0);
}
ULONG SaveProxy(HWND page) {
  ProgramSettingsRecord& s = ProgramSettings;
  Read(page, IDC_PROXY_SERVER, s.ProxyServer, sizeof s.ProxyServer);
  Read(page, IDC_PROXY_PORT, s.ProxyPort, sizeof s.ProxyPort);
  Read(page, IDC_FTP_SERVER, s.FTPServer, sizeof s.FTPServer);
  Read(page, IDC_FTP_PORT, s.FTPPort, sizeof s.FTPPort);
  Read(page, IDC_PROXY_IGNORE, s.ProxyIgnore, sizeof s.ProxyIgnore);
  s.ProxyEnabled = static_cast<LONG>(Checked(page, IDC_PROXY_ENABLE));
  LowerCaseAscii(s.ProxyServer);
  LowerCaseAscii(s.FTPServer);
  LowerCaseAscii(s.ProxyIgnore);
  return 1;
}

// ---- One table by page id -----------------------------------------------------------

struct PageActions {
  ULONG id;
  void (*fill)(HWND);
  void (*defaults)(HWND);
  ULONG (*save)(HWND);
};

const PageActions kActions[] = {
    {IDD_PAGE_GENERAL, FillGeneral, DefaultGeneral, SaveGeneral},
    {IDD_PAGE_NAVIGATOR, FillBrowser, DefaultBrowser, SaveBrowser},
    {IDD_PAGE_WEBEXPLORER, FillBrowser, DefaultBrowser, SaveBrowser},
    {IDD_PAGE_SIGSITES, FillSigSites, DefaultSigSites, SaveSigSites},
    {IDD_PAGE_PAGEMINING, FillPageMining, DefaultPageMining, SavePageMining},
    {IDD_PAGE_PROXY, FillProxy, DefaultProxy, SaveProxy},
};

const PageActions* ActionsOf(HWND page) {
  USHORT id = WinQueryWindowUShort(page, QWS_ID);
  for (const PageActions& actions : kActions)
    if (actions.id == id) return &actions;
  return nullptr;
}

}  // namespace

LONG JumpListIndex(LONG value, LONG first) {
  LONG index = (value - first + 5) / 10;
  if (value < first) index = 0;
  return std::clamp<LONG>(index, 0, kEntryCount - 1);
}

void FillSettingsPage(HWND page) {
  if (const PageActions* actions = ActionsOf(page)) actions->fill(page);
}

MRESULT PropertyPageProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      FillSettingsPage(page);
      return MRFROMLONG(FALSE);
    case UM_SAVEPAGE: {
      const PageActions* actions = ActionsOf(page);
      return MRFROMLONG(actions ? actions->save(page) : 1);
    }
    case WM_COMMAND:
      // A page never ends: Enter and Esc on a page reach here as commands too.
      switch (SHORT1FROMMP(mp1)) {
        case IDC_DEFAULTS:
          if (const PageActions* actions = ActionsOf(page)) actions->defaults(page);
          break;
        case IDC_BRW_FINDEXE:
          FindBrowserProgram(page);
          break;
        case IDC_BRW_FINDALT:
          FindAlternateLocation(page);
          break;
        default:
          break;
      }
      return 0;
    default:
      return WinDefDlgProc(page, msg, mp1, mp2);
  }
}
