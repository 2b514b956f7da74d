#include "properties.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "pmprf.h"
#include "program_fixture.h"
#include "program_resources.h"
#include "properties_dialogs.h"
#include "settings.h"

namespace {

class PropertiesTest : public ::testing::Test {
 protected:
  PropertiesTest() {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    RegisterProgramResources();
    RegisterPropertiesDialogs();
  }
  ~PropertiesTest() override {
    if (dialog_) WinDestroyWindow(dialog_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }

  // The notebook, loaded without its modal loop so that the test can reach it.
  void Open() {
    dialog_ = WinLoadDlg(HWND_DESKTOP, 0, PropertiesNotebookProc, NULLHANDLE, IDD_PROPERTIES, nullptr);
    ASSERT_NE(dialog_, 0u);
    notebook_ = WinWindowFromID(dialog_, IDC_NOTEBOOK);
  }
  HWND Page(ULONG dialogId) {
    for (ULONG id = LONGFROMMR(WinSendMsg(notebook_, BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_FIRST, 0))); id;
         id = LONGFROMMR(WinSendMsg(notebook_, BKM_QUERYPAGEID, MPFROMLONG(id), MPFROM2SHORT(BKA_NEXT, 0)))) {
      HWND page = static_cast<HWND>(LONGFROMMR(WinSendMsg(notebook_, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(id), MPVOID)));
      if (WinQueryWindowUShort(page, QWS_ID) == dialogId) return page;
    }
    return 0;
  }
  HWND TopPage() {
    ULONG top = LONGFROMMR(WinSendMsg(notebook_, BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_TOP, BKA_MAJOR)));
    return static_cast<HWND>(LONGFROMMR(WinSendMsg(notebook_, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(top), MPVOID)));
  }
  void TurnTo(ULONG dialogId) {
    HWND page = Page(dialogId);
    for (ULONG id = LONGFROMMR(WinSendMsg(notebook_, BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_FIRST, 0))); id;
         id = LONGFROMMR(WinSendMsg(notebook_, BKM_QUERYPAGEID, MPFROMLONG(id), MPFROM2SHORT(BKA_NEXT, 0))))
      if (static_cast<HWND>(LONGFROMMR(WinSendMsg(notebook_, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(id), MPVOID))) == page)
        WinSendMsg(notebook_, BKM_TURNTOPAGE, MPFROMLONG(id), MPVOID);
  }
  // Closes as Esc and the system menu do; true when the notebook ended.
  bool Close() {
    WinSendMsg(dialog_, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    return !WinIsWindowVisible(dialog_);
  }
  static std::string Text(HWND page, ULONG id) {
    char buffer[9000];
    WinQueryDlgItemText(page, id, sizeof buffer, buffer);
    return buffer;
  }
  static std::string Spin(HWND page, ULONG id) {
    char shown[8];
    WinSendDlgItemMsg(page, id, SPBM_QUERYVALUE, MPFROMP(shown), MPFROM2SHORT(sizeof shown, SPBQ_DONOTUPDATE));
    return shown;
  }
  static void SetSpin(HWND page, ULONG id, LONG index) {
    WinSendDlgItemMsg(page, id, SPBM_SETCURRENTVALUE, MPFROMLONG(index), MPVOID);
  }
  static bool Checked(HWND page, ULONG id) {
    return LONGFROMMR(WinSendDlgItemMsg(page, id, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
  }

  testenv::ProgramDirFixture dir_;
  testenv::MessageBoxRecorder boxes_;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  HWND dialog_ = 0;
  HWND notebook_ = 0;
};

TEST_F(PropertiesTest, SixPagesInOrderFilledFromTheSettings) {
  std::strcpy(ProgramSettings.Navigator.AltLocation, "1,2,3");
  std::strcpy(ProgramSettings.ProxyServer, "proxy.example");
  ProgramSettings.LoadPostion = 2;
  SetBrowserInUse(1);
  Open();
  const struct {
    ULONG dialog;
    const char* tab;
    const char* status;
  } pages[] = {{IDD_PAGE_GENERAL, "General", "General"},
               {IDD_PAGE_NAVIGATOR, "Navigator", "Netscape Navigator"},
               {IDD_PAGE_WEBEXPLORER, "WebExplorer", "IBM WebExplorer"},
               {IDD_PAGE_SIGSITES, "SigSites", "Significant Sites"},
               {IDD_PAGE_PAGEMINING, "PageMining", "Page Mining"},
               {IDD_PAGE_PROXY, "Proxies", "Proxy Support"}};
  ULONG id = LONGFROMMR(WinSendMsg(notebook_, BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_FIRST, 0)));
  for (const auto& expected : pages) {
    ASSERT_NE(id, 0u);
    char text[64];
    BOOKTEXT book{text, sizeof text};
    WinSendMsg(notebook_, BKM_QUERYTABTEXT, MPFROMLONG(id), MPFROMP(&book));
    EXPECT_STREQ(text, expected.tab);
    WinSendMsg(notebook_, BKM_QUERYSTATUSLINETEXT, MPFROMLONG(id), MPFROMP(&book));
    EXPECT_STREQ(text, expected.status);
    HWND page = static_cast<HWND>(LONGFROMMR(WinSendMsg(notebook_, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(id), MPVOID)));
    EXPECT_EQ(WinQueryWindowUShort(page, QWS_ID), expected.dialog);
    id = LONGFROMMR(WinSendMsg(notebook_, BKM_QUERYPAGEID, MPFROMLONG(id), MPFROM2SHORT(BKA_NEXT, 0)));
  }
  EXPECT_EQ(id, 0u);
  HWND general = Page(IDD_PAGE_GENERAL);
  EXPECT_TRUE(Checked(general, IDC_GEN_WEBEXPLORER));
  EXPECT_FALSE(Checked(general, IDC_GEN_NAVIGATOR));
  EXPECT_TRUE(Checked(general, IDC_GEN_POS_NONE + 2));
  EXPECT_EQ(Text(Page(IDD_PAGE_NAVIGATOR), IDC_BRW_ALTLOC), "1,2,3");
  EXPECT_EQ(Text(Page(IDD_PAGE_NAVIGATOR), IDC_BRW_EXE), "netscape.exe");
  EXPECT_EQ(Text(Page(IDD_PAGE_WEBEXPLORER), IDC_BRW_PARMS), "-q -t 4");
  EXPECT_EQ(Text(Page(IDD_PAGE_PROXY), IDC_PROXY_SERVER), "proxy.example");
  // Closing unchanged stores the same record.
  ProgramSettingsRecord before = ProgramSettings;
  EXPECT_TRUE(Close());
  EXPECT_EQ(std::memcmp(&before, &ProgramSettings, sizeof before), 0);
}

TEST_F(PropertiesTest, JumpListLimitsAreCheckedAndStored) {
  ProgramSettings.JumpListMin = 40;
  ProgramSettings.JumpListMax = 60;
  Open();
  HWND general = Page(IDD_PAGE_GENERAL);
  EXPECT_EQ(Spin(general, IDC_GEN_JUMPMIN), " 40");
  EXPECT_EQ(Spin(general, IDC_GEN_JUMPMAX), " 60");
  // Minimum 60 and maximum 50 refuse, on the General page.
  SetSpin(general, IDC_GEN_JUMPMIN, 5);
  SetSpin(general, IDC_GEN_JUMPMAX, 0);
  TurnTo(IDD_PAGE_PROXY);
  EXPECT_FALSE(Close());
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"The jump list minimum value must be less than the maximum value."});
  EXPECT_EQ(boxes_.boxes()[0].owner, general);
  EXPECT_EQ(boxes_.boxes()[0].style, MB_OK | MB_ERROR);
  EXPECT_EQ(TopPage(), general);
  EXPECT_EQ(ProgramSettings.JumpListMin, 40);
  // Minimum 40 and maximum 50 close.
  SetSpin(general, IDC_GEN_JUMPMIN, 3);
  EXPECT_TRUE(Close());
  EXPECT_EQ(ProgramSettings.JumpListMin, 40);
  EXPECT_EQ(ProgramSettings.JumpListMax, 50);
}

TEST_F(PropertiesTest, LimitsThatNameNoEntryShowTheNearestAndStayUnlessChosen) {
  const struct {
    SHORT min, max;
    const char *shownMin, *shownMax;
  } rows[] = {{45, 95, " 50", "100"}, {-3, 500, " 10", "100"}, {7, 52, " 10", " 50"}, {33, 77, " 30", " 80"}};
  for (const auto& row : rows) {
    ProgramSettings.JumpListMin = row.min;
    ProgramSettings.JumpListMax = row.max;
    Open();
    HWND general = Page(IDD_PAGE_GENERAL);
    EXPECT_EQ(Spin(general, IDC_GEN_JUMPMIN), row.shownMin) << row.min;
    EXPECT_EQ(Spin(general, IDC_GEN_JUMPMAX), row.shownMax) << row.max;
    EXPECT_TRUE(Close());
    EXPECT_EQ(ProgramSettings.JumpListMin, row.min);
    EXPECT_EQ(ProgramSettings.JumpListMax, row.max);
    WinDestroyWindow(dialog_);
    dialog_ = 0;
  }
  // A choice of the user is stored as the entry says.
  ProgramSettings.JumpListMin = 45;
  Open();
  SetSpin(Page(IDD_PAGE_GENERAL), IDC_GEN_JUMPMIN, 1);
  EXPECT_TRUE(Close());
  EXPECT_EQ(ProgramSettings.JumpListMin, 20);
}

TEST_F(PropertiesTest, EmptyPathKeepsTheNotebookOpenOnItsPageAfterEarlierPagesStored) {
  SetBrowserInUse(0);
  Open();
  HWND general = Page(IDD_PAGE_GENERAL);
  HWND navigator = Page(IDD_PAGE_NAVIGATOR);
  HWND explorer = Page(IDD_PAGE_WEBEXPLORER);
  WinSendDlgItemMsg(general, IDC_GEN_RECORDLOG, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
  WinSetDlgItemText(navigator, IDC_BRW_EXE, "  /opt/nav  ");
  WinSetDlgItemText(navigator, IDC_BRW_ALTLOC, " 5,6 ");
  WinSetDlgItemText(explorer, IDC_BRW_EXE, "   ");  // blanks only count as empty
  EXPECT_FALSE(Close());
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Please enter the WebExplorer path."});
  EXPECT_EQ(TopPage(), explorer);
  EXPECT_EQ(ProgramSettings.RecordLog, 0);
  EXPECT_STREQ(ProgramSettings.Navigator.ExploreExe, "/opt/nav");
  EXPECT_STREQ(ProgramSettings.Navigator.AltLocation, " 5,6 ");  // the location is not trimmed
  EXPECT_STREQ(ProgramSettings.WebExplorer.ExploreExe, "explore.exe");
  // Then the task list string of the Navigator page.
  WinSetDlgItemText(explorer, IDC_BRW_EXE, "explore.exe");
  WinSetDlgItemText(navigator, IDC_BRW_TASKLIST, "");
  EXPECT_FALSE(Close());
  EXPECT_EQ(boxes_.texts().back(), "Please enter the NetScape task list string.");
  EXPECT_EQ(TopPage(), navigator);
}

TEST_F(PropertiesTest, DefaultsResetOnlyThePageOnTopAndNothingUntilClosed) {
  std::strcpy(ProgramSettings.ProxyPort, "8080");
  std::strcpy(ProgramSettings.FTPPort, "2121");
  ProgramSettings.ProxyEnabled = 1;
  std::strcpy(ProgramSettings.Navigator.ExploreExe, "/opt/nav");
  Open();
  HWND proxy = Page(IDD_PAGE_PROXY);
  TurnTo(IDD_PAGE_PROXY);
  WinSendMsg(dialog_, WM_COMMAND, MPFROMSHORT(IDC_DEFAULTS), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  EXPECT_EQ(Text(proxy, IDC_PROXY_PORT), "80");
  EXPECT_EQ(Text(proxy, IDC_FTP_PORT), "21");
  EXPECT_FALSE(Checked(proxy, IDC_PROXY_ENABLE));
  EXPECT_EQ(Text(Page(IDD_PAGE_NAVIGATOR), IDC_BRW_EXE), "/opt/nav");
  EXPECT_STREQ(ProgramSettings.ProxyPort, "8080");
  EXPECT_EQ(ProgramSettings.ProxyEnabled, 1);
  // Upper case typed into the proxy texts is stored in lower case.
  WinSetDlgItemText(proxy, IDC_PROXY_SERVER, "Proxy.EXAMPLE.com");
  WinSetDlgItemText(proxy, IDC_PROXY_IGNORE, "LOCALHOST,Intra");
  HWND mining = Page(IDD_PAGE_PAGEMINING);
  WinSetDlgItemText(mining, IDC_PM_HTM, "SHTML, ASP");
  EXPECT_TRUE(Close());
  EXPECT_STREQ(ProgramSettings.ProxyPort, "80");
  EXPECT_STREQ(ProgramSettings.FTPPort, "21");
  EXPECT_EQ(ProgramSettings.ProxyEnabled, 0);
  EXPECT_STREQ(ProgramSettings.ProxyServer, "proxy.example.com");
  EXPECT_STREQ(ProgramSettings.ProxyIgnore, "localhost,intra");
  EXPECT_STREQ(ProgramSettings.PMLikeHtm, "shtml, asp");
  EXPECT_STREQ(ProgramSettings.Navigator.ExploreExe, "/opt/nav");
}

TEST_F(PropertiesTest, DefaultsOfEachPage) {
  ProgramSettings.JumpListMin = 10;
  ProgramSettings.JumpListMax = 100;
  ProgramSettings.LoadPostion = 4;
  ProgramSettings.SaveSigSites = 0;
  ProgramSettings.SigSiteStyle = 1;
  ProgramSettings.ToolBarDesc = 0;
  SetBrowserInUse(1);
  for (auto* block : {&ProgramSettings.Navigator, &ProgramSettings.WebExplorer}) {
    std::strcpy(block->ExploreExe, "x");
    std::strcpy(block->TBDelim, "|");
    std::strcpy(block->AltLocation, "9");
    block->AutoLoad = 1;
  }
  std::strcpy(ProgramSettings.PMLikeZip, "zip");
  Open();
  for (ULONG page : {IDD_PAGE_GENERAL, IDD_PAGE_NAVIGATOR, IDD_PAGE_WEBEXPLORER, IDD_PAGE_SIGSITES, IDD_PAGE_PAGEMINING}) {
    TurnTo(page);
    WinSendMsg(dialog_, WM_COMMAND, MPFROMSHORT(IDC_DEFAULTS), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  }
  EXPECT_TRUE(Close());
  ProgramSettingsRecord defaults{};
  SetDefaultSettings(&defaults);
  const ProgramSettingsRecord& s = ProgramSettings;
  EXPECT_EQ(BrowserInUse(), 0);
  EXPECT_EQ(s.JumpListMin, 40);
  EXPECT_EQ(s.JumpListMax, 60);
  EXPECT_EQ(s.LoadPostion, 0);
  EXPECT_EQ(s.ToolBarDesc, 1);
  EXPECT_EQ(s.SaveSigSites, 1);
  EXPECT_EQ(s.SigSiteStyle, 0);
  EXPECT_STREQ(s.PMLikeZip, "");
  for (auto [block, expected] : {std::pair{&s.Navigator, &defaults.Navigator}, std::pair{&s.WebExplorer, &defaults.WebExplorer}})
    EXPECT_EQ(std::memcmp(block, expected, sizeof *block), 0);
}

TEST_F(PropertiesTest, FindChoosesTheBrowserProgramStartingAtTheTypedPath) {
  Open();
  HWND navigator = Page(IDD_PAGE_NAVIGATOR);
  WinSetDlgItemText(navigator, IDC_BRW_EXE, "/opt/old/netscape.exe");
  std::string offered;
  PmFileDlgHook previous = PmSetFileDlgHook([&](PFILEDLG dialog) {
    offered = dialog->szFullFile;
    std::strcpy(dialog->szFullFile, "/usr/bin/chosen");
    dialog->lReturn = DID_OK;
    return TRUE;
  });
  WinSendMsg(navigator, WM_COMMAND, MPFROMSHORT(IDC_BRW_FINDEXE), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  EXPECT_EQ(offered, "/opt/old/netscape.exe");
  EXPECT_EQ(Text(navigator, IDC_BRW_EXE), "/usr/bin/chosen");
  // Cancelled, the field keeps its text.
  PmSetFileDlgHook([](PFILEDLG dialog) {
    dialog->lReturn = DID_CANCEL;
    return TRUE;
  });
  WinSendMsg(navigator, WM_COMMAND, MPFROMSHORT(IDC_BRW_FINDEXE), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  EXPECT_EQ(Text(navigator, IDC_BRW_EXE), "/usr/bin/chosen");
  PmSetFileDlgHook(previous);
}

// Each page as a picture, into LUMIVANE_SCREENSHOT_DIR when it is set (for people
// to look at), else into the test's folder.
TEST_F(PropertiesTest, EachPageAsAPicture) {
  const char* dir = std::getenv("LUMIVANE_SCREENSHOT_DIR");
  const std::string folder = dir && *dir ? dir : dir_.temp().path();
  Open();
  std::string previous;
  for (ULONG page : {IDD_PAGE_GENERAL, IDD_PAGE_NAVIGATOR, IDD_PAGE_WEBEXPLORER, IDD_PAGE_SIGSITES,
                     IDD_PAGE_PAGEMINING, IDD_PAGE_PROXY}) {
    TurnTo(page);
    QMSG qmsg;
    while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &qmsg);
    const std::string path = folder + "/properties-" + std::to_string(page) + ".png";
    ASSERT_TRUE(PmSaveWindowImage(dialog_, path.c_str()));
    const std::string picture = testenv::ReadFile(path);
    EXPECT_NE(picture, previous) << page;
    previous = picture;
  }
}

TEST_F(PropertiesTest, OpenPropertiesWritesTheProfileAfterTheNotebookCloses) {
  // A second thread finds the modal notebook, types a new path and closes it.
  std::thread user([] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    HWND dialog = testenv::WaitForTopWindow(IDD_PROPERTIES);
    HWND notebook = WinWindowFromID(dialog, IDC_NOTEBOOK);
    HWND navigator = WinWindowFromID(notebook, IDD_PAGE_NAVIGATOR);
    WinSetDlgItemText(navigator, IDC_BRW_EXE, "/usr/local/bin/netscape.exe");
    WinPostMsg(dialog, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  });
  OpenProperties(0);
  user.join();
  HINI profile = PrfOpenProfile(0, ProfilePath);
  char stored[300] = "";
  PrfQueryProfileString(profile, "NetScape", "ExploreExe", "", stored, sizeof stored);
  PrfCloseProfile(profile);
  EXPECT_STREQ(stored, "/usr/local/bin/netscape.exe");
  EXPECT_STREQ(ProgramSettings.Navigator.ExploreExe, "/usr/local/bin/netscape.exe");
}

}  // namespace
