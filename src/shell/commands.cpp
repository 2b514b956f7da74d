// The command table of the main window. Commands whose windows belong to other
// subsystems are dispatched here once those subsystems are part of the program;
// until then they say that they come later (pending_commands.h); any other command
// id is ignored.
#include <cstdio>

#include "agent_commands.h"
#include "browser_drive.h"
#include "browser_find.h"
#include "deferred_load.h"
#include "folder_commands.h"
#include "help.h"
#include "list_commands.h"
#include "korvessa.h"
#include "list_window.h"
#include "load_url.h"
#include "main_window.h"
#include "menus.h"
#include "message.h"
#include "navigator_conversion.h"
#include "placement.h"
#include "pmprf.h"
#include "product_info.h"
#include "properties.h"
#include "quick_list.h"
#include "program_paths.h"
#include "program_state.h"
#include "resource_ids.h"
#include "settings.h"
#include "site_window.h"
#include "source_editor.h"
#include "page_info_window.h"
#include "pending_commands.h"
#include "toolbar.h"
#include "url_field.h"
#include "window_placement.h"

namespace {

// Command 279: the other browser becomes the one in use and is written to the
// profile; the toolbar's browser button follows, and the page the old browser
// shows is loaded into the new one (which is started when it is not running).
void SwitchBrowser(HWND hwnd) {
  HINI ini = PrfOpenProfile(MainAnchorBlock, ProfilePath);
  char url[801] = "";
  BrowserFrame = FindBrowser(0, "");
  if (BrowserFrame) ReadBrowserUrl(BrowserFrame, url, sizeof url);
  SetBrowserInUse(BrowserInUse() == 0 ? 1 : 0);
  if (ini) {
    char value[16];
    std::snprintf(value, sizeof value, "%d", BrowserInUse());
    if (!PrfWriteProfileString(ini, "Lumivane", "Browser", value))
      ShowMessage(hwnd, MB_OK | MB_INFORMATION, "Error writing settings to %s, any changes made were lost.", ProfilePath);
    PrfCloseProfile(ini);
  } else {
    ShowMessage(hwnd, MB_OK | MB_INFORMATION, "Could not open %s, application may not execute correctly.", ProfilePath);
  }
  UpdateBrowserShortName();
  if (ToolbarDialog) RebuildBrowserButton(ToolbarDialog);
  BrowserFrame = FindBrowser(1, url);
  if (url[0] && BrowserFrame) LoadUrlIntoBrowser(BrowserFrame, url);
}

// Command 272: the notebook, then what the changed settings change: the toolbar
// with or without its strip, the browser button and the browser in use, the corner.
void ChangeProperties(HWND hwnd) {
  LONG toolBarDesc = ProgramSettings.ToolBarDesc;
  SHORT browser = BrowserInUse();
  SHORT loadPosition = LoadSetting(ProgramSettings.LoadPostion);
  OpenProperties(hwnd);
  bool stripChanged = ProgramSettings.ToolBarDesc != toolBarDesc;
  if (stripChanged) ApplyDisplayStyle(hwnd, DisplayStyle);
  if (BrowserInUse() != browser) {
    UpdateBrowserShortName();
    if (!stripChanged && ToolbarDialog) RebuildBrowserButton(ToolbarDialog);
    BrowserFrame = FindBrowser(1, "");
  }
  if (LoadSetting(ProgramSettings.LoadPostion) != loadPosition) BringBrowserForward(NULLHANDLE);
}

// Command 252: one web page information window; a second request brings it forward.
void OpenPageInformation(HWND hwnd) {
  if (PageInfoWindow)
    BringWindowForward(PageInfoWindow);
  else
    OpenPageInfoWindow(hwnd, &PageInfoWindow);
}

// Command 467: the URL source editor, on the browser's URL.
void EditUrlSource(HWND hwnd) {
  if (HWND editor = UrlEditorWindow.load()) {
    BringWindowForward(editor);
    return;
  }
  SourceEditRequest request{};
  BrowserFrame = FindBrowser(0, "");
  if (BrowserFrame) ReadBrowserUrl(BrowserFrame, request.url, sizeof request.url);
  CopyField(request.programDir, ProgramDir);
  CopyField(request.logDir, LogDir);
  CopyField(request.profilePath, ProfilePath);
  CopyField(request.proxyServer, ProgramSettings.ProxyServer);
  CopyField(request.proxyPort, ProgramSettings.ProxyPort);
  CopyField(request.ftpServer, ProgramSettings.FTPServer);
  CopyField(request.ftpPort, ProgramSettings.FTPPort);
  CopyField(request.proxyIgnore, ProgramSettings.ProxyIgnore);  // its first 202 characters
  request.proxyEnabled = ProgramSettings.ProxyEnabled;
  request.mainWindow = hwnd;
  request.editorSlot = &UrlEditorWindow;
  UrlEditorWindow = OpenSourceEditor(&request);
}

}  // namespace

void DispatchCommand(HWND hwnd, USHORT id) {
  switch (id) {
    case CMD_POPUPMENU:
      ShowMainMenu(hwnd);
      break;
    case CMD_FINDMENU:
      ShowFindMenu(hwnd);
      break;
    case CMD_SHOWBROWSER:
      BrowserFrame = FindBrowser(1, "");
      if (BrowserFrame) BringBrowserForward(BrowserFrame);
      break;
    case CMD_LOADURL:
      // A browser still starting gets the dialog once its field is ready.
      BrowserFrame = FindBrowser(1, "");
      if (BrowserFrame)
        OpenLoadUrlDialog(hwnd);
      else if (BrowserStartThreadId)
        QueueLoadDialog(hwnd);
      break;
    case CMD_SIGSITES:
      OpenSigSiteWindow(hwnd, &SigSitesFrame);
      break;
    case CMD_BOOKMARK:
      BookmarkCurrentPage(hwnd);
      break;
    case CMD_FOLDERLIST:
      ShowFolderList(hwnd);
      break;
    case CMD_NICKNAMES:
      ShowNicknameList(hwnd);
      break;
    case CMD_PAGEINFO:
      OpenPageInformation(hwnd);
      break;
    case CMD_RECORD:
      SetRecording(RecordingOn() == 1 ? 0 : 1);
      break;
    case CMD_HELPMENU:
      ShowHelpMenu(hwnd);
      break;
    case CMD_EXIT:
      WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
      break;
    case CMD_FLIP:
      ApplyDisplayStyle(hwnd, FlipDisplayStyle(DisplayStyle));
      BringBrowserForward(NULLHANDLE);  // only moves the toolbar to its corner
      break;
    case CMD_HIDE:
      // Minimized rather than unmapped: the toolbar waits in the task bar, where
      // the user finds it again (a second start of the program shows it too).
      WinSetWindowPos(WinQueryWindow(hwnd, QW_PARENT), NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
      break;
    case CMD_PROPERTIES:
      ChangeProperties(hwnd);
      break;
    case CMD_SWITCHBROWSER:
      SwitchBrowser(hwnd);
      break;
    case CMD_HELP_BUTTONS:
      ShowHelpPanel(HELP_PANEL_BUTTONS);
      break;
    case CMD_HELP_MAINMENU:
      ShowHelpPanel(HELP_PANEL_MAINMENU);
      break;
    case CMD_HELP_CONTENTS:
      ShowHelpContents();
      break;
    case CMD_PRODUCTINFO:
      ShowProductInformation(hwnd);
      break;
    case CMD_JUMPLIST:
      JumpListFrame = OpenJumpList();
      break;
    case CMD_OPENMONTH:
      OpenArchiveMonth(hwnd);
      break;
    case CMD_AGENTS:
      OpenAgentCommand(hwnd, false);
      break;
    case CMD_MINEPAGE:
      OpenAgentCommand(hwnd, true);
      break;
    case CMD_EDITSOURCE:
      EditUrlSource(hwnd);
      break;
    case CMD_SEARCHLOGS:
      SearchLogArchive(hwnd);
      break;
    case CMD_CONVERT_QUICKLIST:
      if (ShowMessage(hwnd, MB_OKCANCEL | MB_QUERY,
                      "Create a Lumivane folder from the items found in your IBM WebExplorer quick list?") == MBID_OK)
        StartQuickListConversion(hwnd);
      break;
    case CMD_CONVERT_KORVESSA:
      ConvertKorvessa(hwnd);
      break;
    case CMD_CONVERT_NAVIGATOR:
      StartNavigatorConversion(hwnd);
      break;
    case CMD_ADDBROWSERBOOKMARK:
      PressBrowserMenuItem(BrowserFrame, "~Bookmarks", "~Add Bookmark");
      break;
    default:
      ShowPendingCommand(hwnd, id);
      break;
  }
}
