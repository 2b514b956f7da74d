#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "browser_find.h"
#include "command_line.h"
#include "deferred_load.h"
#include "end_signals.h"
#include "eventually.h"
#include "pending_commands.h"
#include "program_paths.h"
#include "program_state.h"
#include "properties_dialogs.h"
#include "resource_ids.h"
#include "settings.h"
#include "shell_fixture.h"
#include "toolbar.h"

namespace {

using MainWindowTest = ShellTest;

std::string ClassOf(HWND hwnd) {
  char name[64] = "";
  WinQueryClassName(hwnd, sizeof name, name);
  return name;
}

std::string TextOf(HWND hwnd) {
  char text[128] = "";
  WinQueryWindowText(hwnd, sizeof text, text);
  return text;
}

SWP PosOf(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  return swp;
}

TEST_F(MainWindowTest, FirstRunShowsTheToolbarWithItsLowerLeftCornerAtTheScreenCentre) {
  StartMainWindow();
  EXPECT_TRUE(WinIsWindowVisible(frame));
  const SWP swp = FramePos();
  EXPECT_EQ(swp.x, 512);
  EXPECT_EQ(swp.y, 384);
  ASSERT_NE(ToolbarDialog, 0u);
  for (ULONG id = 201; id <= 207; ++id) {
    HWND button = WinWindowFromID(ToolbarDialog, id);
    ASSERT_NE(button, 0u) << id;
    EXPECT_EQ(WinQueryWindowULong(button, QWL_STYLE) & (BS_ICON | BS_NOBORDER), BS_ICON | BS_NOBORDER) << id;
  }
  EXPECT_EQ(ClassOf(WinWindowFromID(ToolbarDialog, IDC_DESCSTRIP)), "Text_Box");
  // The frame fits around the toolbar dialog.
  const SWP dialog = PosOf(ToolbarDialog);
  EXPECT_GE(swp.cx, dialog.cx);
  EXPECT_GE(swp.cy, dialog.cy);
  EXPECT_GT(dialog.cx, dialog.cy);  // the horizontal toolbar
}

TEST_F(MainWindowTest, StoredPositionsOffTheScreenCentreTheToolbarAndPartlyOffOnesAreKeptOnIt) {
  struct Case {
    SHORT x, y;
    bool centred;
  };
  // A point off the desktop centres the toolbar; a point on it that leaves part of
  // the toolbar beyond the right or top edge (stored on a larger screen or at a
  // smaller scale factor) moves it just inside.
  const Case cases[] = {{-5, 100, true}, {1025, 100, true}, {100, 769, true}, {1000, 700, false}, {0, 0, false}};
  for (const Case& c : cases) {
    WriteShortKey("XPOS", c.x);
    WriteShortKey("YPOS", c.y);
    StartMainWindow();
    const SWP swp = FramePos();
    if (c.centred) {
      EXPECT_EQ(swp.x, (1024 - swp.cx) / 2) << c.x << "," << c.y;
      EXPECT_EQ(swp.y, (768 - swp.cy) / 2) << c.x << "," << c.y;
    } else {
      EXPECT_EQ(swp.x, std::min<LONG>(c.x, 1024 - swp.cx)) << c.x << "," << c.y;
      EXPECT_EQ(swp.y, std::min<LONG>(c.y, 768 - swp.cy)) << c.x << "," << c.y;
    }
    CloseMainWindow();
  }
}

TEST_F(MainWindowTest, FlipKeepsTheTopEdgeAndClampsIntoTheScreen) {
  WriteShortKey("XPOS", 300);
  WriteShortKey("YPOS", 500);
  StartMainWindow();
  const SWP horizontal = FramePos();
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_FLIP), MPFROM2SHORT(CMDSRC_ACCELERATOR, 0));
  const SWP vertical = FramePos();
  EXPECT_GT(vertical.cy, horizontal.cy);
  EXPECT_EQ(vertical.x, 300);
  EXPECT_EQ(vertical.y + vertical.cy, horizontal.y + horizontal.cy);
  EXPECT_TRUE(WinIsWindowVisible(frame));
  EXPECT_EQ(DisplayStyle, 1);

  // Back to horizontal near the bottom, then vertical again: the lower edge would
  // go below the screen, so it stops at 0.
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_FLIP), MPVOID);
  WinSetWindowPos(frame, NULLHANDLE, 1020, 10, 0, 0, SWP_MOVE);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_FLIP), MPVOID);
  const SWP clamped = FramePos();
  EXPECT_EQ(clamped.y, 0);
  EXPECT_EQ(clamped.x, 1024 - clamped.cx);
}

TEST_F(MainWindowTest, AStrayStoredStyleLoadsTheHorizontalToolbar) {
  WriteShortKey("DisplayStyle", 7);
  StartMainWindow();
  const SWP dialog = PosOf(ToolbarDialog);
  EXPECT_GT(dialog.cx, dialog.cy);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_FLIP), MPVOID);
  EXPECT_EQ(DisplayStyle, 0);
}

TEST_F(MainWindowTest, WithoutDescriptionsTheToolbarHasNoStripAndShrinks) {
  ProgramSettings.ToolBarDesc = 0;
  StartMainWindow();
  EXPECT_EQ(WinWindowFromID(ToolbarDialog, IDC_DESCSTRIP), 0u);
  const SWP button = PosOf(WinWindowFromID(ToolbarDialog, CMD_LOADURL));
  EXPECT_EQ(button.y, 2);
  EXPECT_EQ(PosOf(ToolbarDialog).cy, button.cy + 8);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_FLIP), MPVOID);
  const SWP vertical = PosOf(WinWindowFromID(ToolbarDialog, CMD_LOADURL));
  EXPECT_EQ(PosOf(ToolbarDialog).cx, vertical.cx + 10);
}

TEST_F(MainWindowTest, TheStripNamesTheButtonUnderThePointer) {
  SetBrowserInUse(1);
  UpdateBrowserShortName();
  StartMainWindow();
  HWND strip = WinWindowFromID(ToolbarDialog, IDC_DESCSTRIP);
  EXPECT_EQ(TextOf(strip), "");
  WinSendMsg(WinWindowFromID(ToolbarDialog, CMD_SHOWBROWSER), WM_MOUSEMOVE, MPFROM2SHORT(3, 3), MPVOID);
  EXPECT_EQ(TextOf(strip), "Lumivane: Switch to WebExplorer");
  WinSendMsg(WinWindowFromID(ToolbarDialog, CMD_JUMPLIST), WM_MOUSEMOVE, MPFROM2SHORT(3, 3), MPVOID);
  EXPECT_EQ(TextOf(strip), "Lumivane: Open the jump list");
  WinSendMsg(frame, WM_MOUSEMOVE, MPFROM2SHORT(1, 1), MPVOID);
  EXPECT_EQ(TextOf(strip), "Lumivane: ");
}

TEST_F(MainWindowTest, RecordCommandSwitchesRecordingAndIsSavedAtClose) {
  SetRecording(0);
  StartMainWindow();
  EXPECT_EQ(RecordingOn(), 1);  // a missing "Record" key means on
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_RECORD), MPVOID);
  EXPECT_EQ(RecordingOn(), 0);
  WinPostMsg(client, WM_CLOSE, MPVOID, MPVOID);
  RunUntilQuit();
  SHORT record = -1;
  ASSERT_TRUE(QueryShortKey("Record", &record));
  EXPECT_EQ(record, 0);
}

TEST_F(MainWindowTest, AgentOptionWithoutArgumentEndsWithCodeFiveAfterSavingTheState) {
  OptionIp = 1;
  CommandArgument[0] = '\0';
  StartMainWindow();
  EXPECT_TRUE(WinIsWindowVisible(frame));  // the toolbar is shown first
  RunUntilQuit();
  EXPECT_EQ(ExitCode, 5);
  SHORT style = -1, record = -1, x = -1, y = -1;
  EXPECT_TRUE(QueryShortKey("DisplayStyle", &style));
  EXPECT_TRUE(QueryShortKey("Record", &record));
  EXPECT_TRUE(QueryShortKey("XPOS", &x));
  EXPECT_TRUE(QueryShortKey("YPOS", &y));
  EXPECT_EQ(style, 0);
  EXPECT_EQ(record, 1);
  EXPECT_EQ(x, 512);
  EXPECT_EQ(y, 384);
}

TEST_F(MainWindowTest, CloseRequestEndsWithItsCode) {
  StartMainWindow();
  WinPostMsg(client, UM_CLOSEWITHCODE, MPFROMLONG(42), MPVOID);
  RunUntilQuit();
  EXPECT_EQ(ExitCode, 42);
  SHORT x = 0;
  EXPECT_TRUE(QueryShortKey("XPOS", &x));
}

// Stands in for the web page information window: counts its WM_CLOSE.
int pageInfoCloses;
MRESULT CountingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CLOSE) {
    ++pageInfoCloses;
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(MainWindowTest, CloseWritesWhetherThePageInformationWindowWasOpen) {
  StartMainWindow();
  WinPostMsg(client, WM_CLOSE, MPVOID, MPVOID);
  RunUntilQuit();
  EXPECT_EQ(QueryStringKey("ShowWebPageInfo"), "0");
  CloseMainWindow();

  WinRegisterClass(hab, "PageInfoStandIn", CountingProc, 0, 0);
  StartMainWindow();
  PageInfoWindow = WinCreateWindow(HWND_OBJECT, "PageInfoStandIn", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1,
                                   nullptr, nullptr);
  ASSERT_NE(PageInfoWindow, 0u);
  WinPostMsg(client, WM_CLOSE, MPVOID, MPVOID);
  RunUntilQuit();
  EXPECT_EQ(QueryStringKey("ShowWebPageInfo"), "1");
  EXPECT_EQ(pageInfoCloses, 1);
  WinDestroyWindow(PageInfoWindow);
  PageInfoWindow = 0;
}

// Two close requests in a row close once: a second orderly close would find the
// page information slot cleared by the first and store the window as closed.
TEST_F(MainWindowTest, TwoCloseRequestsInARowCloseOnce) {
  struct Request {
    bool toQueue;  // a WM_QUIT without a window, as the end signals post it
    ULONG msg;
    LONG mp1;
  };
  struct Row {
    const char* name;
    Request first, second;
    LONG exitCode;
  } rows[] = {
      {"two requests of the system", {true, WM_QUIT, 0}, {true, WM_QUIT, 0}, 0},
      {"WM_CLOSE twice", {false, WM_CLOSE, 0}, {false, WM_CLOSE, 0}, 0},
      {"Alt+F4 and a library's request", {false, WM_COMMAND, CMD_EXIT}, {false, UM_CLOSEWITHCODE, 7}, 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExitCode = 0;
    StartMainWindow();
    WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_PAGEINFO), MPVOID);
    ASSERT_NE(PageInfoWindow, 0u);
    for (const Request& r : {row.first, row.second}) {
      if (r.toQueue)
        WinPostQueueMsg(hmq, r.msg, MPFROMLONG(r.mp1), MPVOID);
      else
        WinPostMsg(client, r.msg, MPFROMLONG(r.mp1), MPVOID);
    }
    RunUntilQuit();
    EXPECT_EQ(QueryStringKey("ShowWebPageInfo"), "1");
    EXPECT_EQ(PageInfoWindow, 0u);
    EXPECT_EQ(ExitCode, row.exitCode);
    CloseMainWindow();
    // The next start opens the window again; its close ends this row.
    StartMainWindow();
    EXPECT_NE(PageInfoWindow, 0u);
    WinPostMsg(client, WM_CLOSE, MPVOID, MPVOID);
    RunUntilQuit();
    CloseMainWindow();
  }
}

TEST_F(MainWindowTest, AQuitWithoutWindowRunsTheOrderlyClose) {
  StartMainWindow();
  WinSetWindowPos(frame, NULLHANDLE, 40, 50, 0, 0, SWP_MOVE);
  WinPostQueueMsg(hmq, WM_QUIT, MPVOID, MPVOID);
  RunUntilQuit();
  SHORT x = 0, y = 0;
  EXPECT_TRUE(QueryShortKey("XPOS", &x));
  EXPECT_TRUE(QueryShortKey("YPOS", &y));
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 50);
}

TEST_F(MainWindowTest, SigtermEndsTheProgramTheOrderlyWay) {
  InstallEndSignals();
  // Sent to the process, as the system sends them; only the watcher takes them.
  kill(getpid(), SIGINT);  // during start-up: waits for the queue
  StartMainWindow();
  WinSetWindowPos(frame, NULLHANDLE, 60, 70, 0, 0, SWP_MOVE);
  DirectEndSignalsTo(hmq);
  RunUntilQuit();
  SHORT x = 0;
  EXPECT_TRUE(QueryShortKey("XPOS", &x));
  EXPECT_EQ(x, 60);

  // And once the queue is known, at once.
  CloseMainWindow();
  StartMainWindow();
  WinSetWindowPos(frame, NULLHANDLE, 80, 90, 0, 0, SWP_MOVE);
  kill(getpid(), SIGTERM);
  RunUntilQuit();
  RemoveEndSignals();
  EXPECT_TRUE(QueryShortKey("XPOS", &x));
  EXPECT_EQ(x, 80);
}

TEST_F(MainWindowTest, ClosingPartlyBeyondTheLeftEdgeKeepsTheStoredPosition) {
  WriteShortKey("XPOS", 200);
  WriteShortKey("YPOS", 300);
  StartMainWindow();
  WinSetWindowPos(frame, NULLHANDLE, -30, 100, 0, 0, SWP_MOVE);
  WinPostMsg(client, WM_CLOSE, MPVOID, MPVOID);
  RunUntilQuit();
  SHORT x = 0, y = 0;
  QueryShortKey("XPOS", &x);
  QueryShortKey("YPOS", &y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 300);
}

TEST_F(MainWindowTest, SwitchingTheBrowserStoresItAndRebuildsItsButton) {
  SetBrowserInUse(0);
  UpdateBrowserShortName();
  StartMainWindow();
  const HWND before = WinWindowFromID(ToolbarDialog, CMD_SHOWBROWSER);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_SWITCHBROWSER), MPVOID);
  EXPECT_EQ(BrowserInUse(), 1);
  EXPECT_STREQ(BrowserShortName, "WebExplorer");
  EXPECT_EQ(QueryStringKey("Browser"), "1");
  const HWND after = WinWindowFromID(ToolbarDialog, CMD_SHOWBROWSER);
  EXPECT_NE(after, 0u);
  EXPECT_NE(after, before);
  EXPECT_EQ(WinQueryWindowUShort(after, QWS_ID), CMD_SHOWBROWSER);
}

// Command 207 while the browser is still starting: the dialog waits for it (here
// a browser that never shows a window, so the wait ends with its message).
TEST_F(MainWindowTest, LoadCommandWhileTheBrowserStartsQueuesTheDialog) {
  testenv::ScopedEnv scale("PM_TIME_SCALE", "0.01");
  const std::string program = dir.path() + "/browser.sh";
  testenv::WriteFile(program, "#!/bin/sh\nexit 0\n");
  chmod(program.c_str(), 0700);
  std::strcpy(ProgramSettings.Navigator.ExploreExe, program.c_str());
  SetBrowserInUse(0);
  StartMainWindow();
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_LOADURL), MPVOID);
  EXPECT_NE(DeferredLoadDialogThreadId.Query(), 0u);
  EXPECT_TRUE(testenv::EventuallyDispatching(
      hab, [] { return DeferredLoadDialogThreadId.Query() == 0 && BrowserStartThreadId.Query() == 0; }));
  bool timedOut = false;
  for (const std::string& text : boxes.texts())
    timedOut = timedOut || text.find("trying access load URL window") != std::string::npos;
  EXPECT_TRUE(timedOut);
}

// Command 272 with a user on another thread: the strip switched off, the other
// browser chosen and a corner set; the toolbar follows, and the profile holds them.
TEST_F(MainWindowTest, PropertiesChangeTheStripTheBrowserAndTheCorner) {
  SetBrowserInUse(0);
  UpdateBrowserShortName();
  StartMainWindow();
  ASSERT_NE(WinWindowFromID(ToolbarDialog, IDC_DESCSTRIP), 0u);
  std::thread user([] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    HWND dialog = testenv::WaitForTopWindow(IDD_PROPERTIES);
    HWND general = WinWindowFromID(WinWindowFromID(dialog, IDC_NOTEBOOK), IDD_PAGE_GENERAL);
    WinSendDlgItemMsg(general, IDC_GEN_TOOLBARDESC, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
    WinSendDlgItemMsg(general, IDC_GEN_NAVIGATOR, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
    WinSendDlgItemMsg(general, IDC_GEN_WEBEXPLORER, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    WinSendDlgItemMsg(general, IDC_GEN_POS_NONE, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
    WinSendDlgItemMsg(general, IDC_GEN_POS_NONE + 4, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    WinPostMsg(dialog, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  });
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_PROPERTIES), MPVOID);
  user.join();
  EXPECT_EQ(WinWindowFromID(ToolbarDialog, IDC_DESCSTRIP), 0u);
  EXPECT_EQ(BrowserInUse(), 1);
  EXPECT_STREQ(BrowserShortName, "WebExplorer");
  EXPECT_EQ(QueryStringKey("ToolBarDesc"), "0");
  EXPECT_EQ(QueryStringKey("Browser"), "1");
  EXPECT_EQ(QueryStringKey("LoadPostion"), "4");
  // The toolbar went to the lower right corner of the screen.
  SWP pos = FramePos();
  LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  EXPECT_EQ(pos.y, 0);
  EXPECT_EQ(pos.x + pos.cx, screenCx);
}

TEST_F(MainWindowTest, MissingHelpIsSaidOnceAndHelpRequestsThenDoNothing) {
  std::vector<ULONG> alarms;
  PmAlarmHook previous = PmSetAlarmHook([&](ULONG type) { alarms.push_back(type); });
  StartMainWindow();
  PmSetAlarmHook(previous);
  EXPECT_EQ(alarms, std::vector<ULONG>{WA_ERROR});
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_HELP_CONTENTS), MPVOID);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_HELP_BUTTONS), MPVOID);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_HELP_MAINMENU), MPVOID);
  const auto shown = boxes.boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Lumivane help could not be loaded.");
  EXPECT_EQ(shown[0].caption, "");
  EXPECT_EQ(shown[0].style, MB_OK);
  EXPECT_EQ(shown[0].owner, frame);
}

TEST_F(MainWindowTest, CommandsWhoseWindowsComeLaterSaySo) {
  StartMainWindow();
  const size_t help = boxes.boxes().size();  // the missing help library
  std::vector<std::string> expected;
  USHORT pending = 0;
  for (USHORT id = 0; id < 1000; ++id) {
    PCSZ name = PendingCommandName(id);
    if (!name) continue;
    pending = id;
    // Reached here, the command was not carried out by anything else: a window
    // that is built takes its row out of the table.
    WinSendMsg(client, WM_COMMAND, MPFROMSHORT(id), MPVOID);
    expected.push_back(std::string(name) + " comes in a later version of Lumivane.");
  }
  // A pending command reaching the toolbar dialog (from its popup menus) reaches
  // the main window the same way.
  if (pending) {
    WinSendMsg(ToolbarDialog, WM_COMMAND, MPFROMSHORT(pending), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    Drain();
    expected.push_back(std::string(PendingCommandName(pending)) + " comes in a later version of Lumivane.");
  }
  const auto shown = boxes.boxes();
  ASSERT_EQ(shown.size(), help + expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& box = shown[help + i];
    EXPECT_EQ(box.text, expected[i]);
    EXPECT_EQ(box.caption, "");
    EXPECT_EQ(box.style, ULONG(MB_OK | MB_INFORMATION));
    EXPECT_EQ(box.owner, client);
  }
}

TEST_F(MainWindowTest, UnknownCommandsAreIgnored) {
  StartMainWindow();
  for (USHORT id : {0, 2, 999, 0xFFFF}) WinSendMsg(client, WM_COMMAND, MPFROMSHORT(id), MPVOID);
  EXPECT_TRUE(WinIsWindowVisible(frame));
  EXPECT_TRUE(boxes.boxes().size() == 1u);  // only the missing help
}

}  // namespace

namespace {

TEST_F(MainWindowTest, ControlRSwitchesRecordingFromTheToolbarAndFromTheFrame) {
  StartMainWindow();
  ASSERT_EQ(RecordingOn(), 1);
  const struct {
    HWND target;
    USHORT ch;
    LONG expected;
  } presses[] = {{WinWindowFromID(ToolbarDialog, CMD_JUMPLIST), 'r', 0},
                 {WinWindowFromID(ToolbarDialog, CMD_LOADURL), 'R', 1},
                 {frame, 'r', 0}};
  for (const auto& press : presses) {
    ASSERT_TRUE(PmSimulateKey(press.target, KC_CHAR | KC_CTRL, press.ch, 0));
    Drain();
    EXPECT_EQ(RecordingOn(), press.expected) << char(press.ch);
  }
}

TEST_F(MainWindowTest, ControlFFlipsAndAltF4Closes) {
  StartMainWindow();
  HWND button = WinWindowFromID(ToolbarDialog, CMD_BOOKMARK);
  ASSERT_TRUE(PmSimulateKey(button, KC_CHAR | KC_CTRL, 'f', 0));
  Drain();
  EXPECT_EQ(DisplayStyle, 1);
  button = WinWindowFromID(ToolbarDialog, CMD_BOOKMARK);  // the toolbar was rebuilt
  ASSERT_TRUE(PmSimulateKey(button, KC_VIRTUALKEY | KC_ALT, 0, VK_F4));
  RunUntilQuit();
  SHORT style = 0;
  EXPECT_TRUE(QueryShortKey("DisplayStyle", &style));
  EXPECT_EQ(style, 1);
}

}  // namespace

namespace {

TEST_F(MainWindowTest, PageInformationOpensOnceAndReopensAtTheNextStart) {
  StartMainWindow();
  EXPECT_EQ(PageInfoWindow, 0u);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_PAGEINFO), MPVOID);
  const HWND first = PageInfoWindow;
  ASSERT_NE(first, 0u);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_PAGEINFO), MPVOID);
  EXPECT_EQ(PageInfoWindow, first);  // brought forward, not a second one
  WinPostMsg(client, WM_CLOSE, MPVOID, MPVOID);
  RunUntilQuit();
  EXPECT_EQ(QueryStringKey("ShowWebPageInfo"), "1");
  EXPECT_EQ(PageInfoWindow, 0u);  // it closed with the program
  CloseMainWindow();

  StartMainWindow();
  EXPECT_NE(PageInfoWindow, 0u);
  WinPostMsg(client, WM_CLOSE, MPVOID, MPVOID);
  RunUntilQuit();
}

}  // namespace
