#include "browser_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "clock.h"
#include "current_page.h"
#include "fixed_time.h"
#include "pmres.h"
#include "program_paths.h"
#include "program_state.h"
#include "settings.h"

BrowserInput& Seen() {
  static BrowserInput input;
  return input;
}

namespace {

PFNWP defaultFieldProc = nullptr;

MRESULT EXPENTRY BrowserClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND) {
    std::lock_guard<std::mutex> lock(Seen().mutex);
    Seen().commands.push_back(SHORT1FROMMP(mp1));
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY UrlFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CHAR) {
    char text[1024] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    std::lock_guard<std::mutex> lock(Seen().mutex);
    Seen().charParams.emplace_back(LONGFROMMP(mp1), LONGFROMMP(mp2));
    if ((SHORT1FROMMP(mp1) & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_ENTER) Seen().entered.push_back(text);
    return MRFROMLONG(TRUE);
  }
  return defaultFieldProc(hwnd, msg, mp1, mp2);
}

void RegisterBrowserResources() {
  PmRegisterMenu(NULLHANDLE, PmMenuTemplate{kBrowserFrameId,
                                            {{"~File", 510, MIS_TEXT | MIS_SUBMENU, 0,
                                              {{"~Open...", 600, MIS_TEXT, 0}, {"~Halt loading document", kHaltCommand, MIS_TEXT, 0}}},
                                             {"~View", 511, MIS_TEXT | MIS_SUBMENU, 0, {{"~Reload", kViewReloadCommand, MIS_TEXT, 0}}},
                                             {"~Navigate", 512, MIS_TEXT | MIS_SUBMENU, 0,
                                              {{"~Back", 605, MIS_TEXT, 0}, {"~Reload", kNavigateReloadCommand, MIS_TEXT, 0}}},
                                             {"~Bookmarks", 513, MIS_TEXT | MIS_SUBMENU, 0,
                                              {{"~Add Bookmark", kAddBookmarkCommand, MIS_TEXT, 0}}}}});
}

HWND MakeFrame(HAB hab, const char* title, bool withMenu) {
  WinRegisterClass(hab, "TestBrowserClient", BrowserClientProc, 0, 0);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_TASKLIST | (withMenu ? FCF_MENU : 0);
  HWND client = 0;
  return WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "TestBrowserClient", title, 0, NULLHANDLE,
                            kBrowserFrameId, &client);
}

HWND MakeField(HWND parent, ULONG id, const char* url) {
  HWND field = WinCreateWindow(parent, WC_ENTRYFIELD, "", WS_VISIBLE, 0, 0, 300, 20, parent, HWND_TOP, id, nullptr, nullptr);
  WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(800), MPVOID);
  WinSetWindowText(field, url);
  PFNWP previous = WinSubclassWindow(field, UrlFieldProc);
  if (!defaultFieldProc) defaultFieldProc = previous;
  return field;
}

}  // namespace

void ProgramDirTest::SetUp() {
  WinTest::SetUp();
  programDir = temp.file("lumivane");
  mkdir(programDir.c_str(), 0700);
  mkdir((programDir + "/log").c_str(), 0700);
  char tooLong[kProgramPathSize + 8];
  ASSERT_EQ(SetProgramPaths((programDir + "/lumivane").c_str(), tooLong, sizeof tooLong), 1u);
  SetDefaultSettings(&ProgramSettings);
  SetRecording(1);
  ProgramSettings.RecordLog = 1;
  ProgramSettings.SaveSigSites = 1;
  UseBrowser(0);
}

void ProgramDirTest::UseBrowser(SHORT browser) {
  SetBrowserInUse(browser);
  UpdateBrowserShortName();
}

void BrowserTest::SetUp() {
  ASSERT_NO_FATAL_FAILURE(ProgramDirTest::SetUp());
  RegisterBrowserResources();
  {
    std::lock_guard<std::mutex> lock(Seen().mutex);
    Seen().commands.clear();
    Seen().entered.clear();
    Seen().charParams.clear();
  }
  testenv::SetFixedLocalTime(testenv::MakeTime(1997, 3, 1, 14, 5));
  MainClientWindow.store(0);
  BrowserFrame.store(0);
  ClearCurrentPage();
}

void BrowserTest::TearDown() {
  SetLocalTimeSource({});
  MainClientWindow.store(0);
  WinTest::TearDown();
}

void BrowserTest::ScaleTime(const char* scale) { setenv("PM_TIME_SCALE", scale, 1); }

HWND BrowserTest::MakeNavigator(const char* title, const char* url) {
  HWND frame = Track(MakeFrame(hab, title, true));
  HWND box = WinCreateWindow(frame, WC_STATIC, "", WS_VISIBLE, 0, 0, 400, 30, frame, HWND_TOP, 1015, nullptr, nullptr);
  WinCreateWindow(box, WC_STATIC, "Location:", WS_VISIBLE, 0, 0, 60, 20, box, HWND_TOP, 1017, nullptr, nullptr);
  MakeField(box, 1016, url);
  return frame;
}

HWND BrowserTest::MakeExplorer(const char* title, const char* url) {
  HWND frame = Track(MakeFrame(hab, title, true));
  HWND box = WinCreateWindow(frame, WC_STATIC, "", WS_VISIBLE, 0, 0, 400, 30, frame, HWND_TOP, 106, nullptr, nullptr);
  WinCreateWindow(box, WC_STATIC, "Document URL:", WS_VISIBLE, 0, 0, 60, 20, box, HWND_TOP, 107, nullptr, nullptr);
  MakeField(box, 108, url);  // created last: the topmost child
  return frame;
}

HWND BrowserTest::MakePlainFrame(const char* title) { return Track(MakeFrame(hab, title, false)); }

HWND BrowserTest::NavigatorField(HWND frame) { return WinWindowFromID(WinWindowFromID(frame, 1015), 1016); }

HWND BrowserTest::ExplorerField(HWND frame) { return WinWindowFromID(WinWindowFromID(frame, 106), 108); }

HWND BrowserTest::MakeToolbar(LONG cx, LONG cy) {
  WinRegisterClass(hab, "TestToolbarClient", WinDefWindowProc, 0, 0);
  ULONG flags = FCF_DLGBORDER;
  HWND client = 0;
  HWND frame = Track(WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "TestToolbarClient", "", 0, NULLHANDLE, 150, &client));
  WinSetWindowPos(frame, 0, 300, 300, cx, cy, SWP_MOVE | SWP_SIZE);
  MainClientWindow.store(client);
  return frame;
}

std::string BrowserTest::MakeRecordingProgram(const std::string& name, const std::string& argsFile) {
  std::string path = temp.file(name);
  testenv::WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + argsFile + "'\necho --- >> '" + argsFile + "'\n");
  chmod(path.c_str(), 0700);
  return path;
}

bool BrowserTest::WaitThreadEnd(const std::function<TID()>& slot) {
  return PumpUntil([&] { return slot() == 0; });
}
