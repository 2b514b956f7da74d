#include "help.h"

#include "pmhelp.h"
#include "resource_ids.h"

namespace {
HWND helpInstance;
BOOL helpAvailable;
}  // namespace

HWND CreateHelp(HWND frame) {
  helpAvailable = FALSE;
  HELPINIT init{};
  init.cb = HELPINIT_SIZE_32;
  init.ulReturnCode = 0;
  init.pszTutorialName = nullptr;
  init.phtHelpTable = PMHELPTABLEFROMID(ID_HELPTABLE);
  init.hmodHelpTableModule = NULLHANDLE;
  init.hmodAccelActionBarModule = NULLHANDLE;
  init.idAccelTable = 0;
  init.idActionBar = 0;
  init.pszHelpWindowTitle = const_cast<PSZ>("Quorrin Lumivane Help Menu");
  init.fShowPanelId = CMIC_HIDE_PANEL_ID;
  init.pszHelpLibraryName = const_cast<PSZ>("lumivane.hlp");
  helpInstance = WinCreateHelpInstance(WinQueryAnchorBlock(frame), &init);
  if (helpInstance && WinAssociateHelpInstance(helpInstance, frame)) helpAvailable = TRUE;
  if (!helpAvailable) {
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    WinMessageBox(HWND_DESKTOP, frame, "Lumivane help could not be loaded.", "", 0, MB_OK);
  }
  return helpInstance;
}

void ShowHelpPanel(ULONG panel) {
  if (helpAvailable) WinSendMsg(helpInstance, HM_DISPLAY_HELP, MPFROMLONG(panel), MPFROMSHORT(HM_RESOURCEID));
}

void ShowHelpContents() {
  if (helpAvailable) WinSendMsg(helpInstance, HM_HELP_CONTENTS, MPVOID, MPVOID);
}

void DestroyHelp(HWND frame) {
  WinAssociateHelpInstance(NULLHANDLE, frame);
  if (helpInstance) WinDestroyHelpInstance(helpInstance);
  helpInstance = NULLHANDLE;
  helpAvailable = FALSE;
}
