#include "load_url.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "browser_fixture.h"
#include "companion_loader.h"
#include "load_url_dialog.h"
#include "nicknames.h"
#include "pmprf.h"
#include "program_paths.h"
#include "program_state.h"
#include "settings.h"

namespace {

TEST(LoadUrlText, NicknameRule) {
  const struct {
    const char* text;
    bool nickname;
  } rows[] = {{"news", true},
              {"http://www.news", true},
              {"HTTP://WWW.News", true},
              {"http://www.", true},
              {"http://news", true},
              {"http://www.news.com", false},
              {"www.news.com", false},
              {"news.com", false}};
  for (const auto& row : rows) EXPECT_EQ(MayBeNickname(row.text), row.nickname) << row.text;
}

class LoadUrlTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    const char* dist = std::getenv("LUMIVANE_DIST_DIR");
    SetCompanionDirectory(dist ? dist : "");
    boxes_ = std::make_unique<testenv::MessageBoxRecorder>();
    RegisterLoadUrlDialog();
  }
  void TearDown() override {
    boxes_.reset();
    BrowserTest::TearDown();
  }
  // The dialog without its modal loop, so that the test reaches it; the browser it
  // works on is the one the main window found last.
  HWND Open(HWND browser) {
    BrowserFrame = browser;
    HWND dialog = Track(WinLoadDlg(HWND_DESKTOP, 0, LoadUrlDlgProc, NULLHANDLE, IDD_LOADURL, nullptr));
    EXPECT_NE(dialog, 0u);
    return dialog;
  }
  void Press(HWND dialog, USHORT command) {
    WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    ASSERT_TRUE(WaitThreadEnd([dialog] { return RunningLoad(dialog); }));
    Drain();
  }
  static std::string Text(HWND dialog, ULONG id) {
    char text[400];
    WinQueryDlgItemText(dialog, id, sizeof text, text);
    return text;
  }
  static bool Enabled(HWND dialog, ULONG id) { return WinIsWindowEnabled(WinWindowFromID(dialog, id)); }
  static void StoreMode(LONG mode) {
    HINI ini = PrfOpenProfile(0, ProfilePath);
    PrfWriteProfileData(ini, "Lumivane", "LoadNickname", &mode, sizeof mode);
    PrfCloseProfile(ini);
  }
  static LONG StoredMode() {
    HINI ini = PrfOpenProfile(0, ProfilePath);
    LONG mode = -1;
    ULONG size = sizeof mode;
    PrfQueryProfileData(ini, "Lumivane", "LoadNickname", &mode, &size);
    PrfCloseProfile(ini);
    return mode;
  }
  static void StoreNickname(const std::string& name, const std::string& url) {
    std::string error;
    ASSERT_TRUE(pellimar::StoreNickname(LogDir, pellimar::Nickname{name, url, "", "", ""}, error)) << error;
  }
  std::vector<std::string> Entered() {
    std::lock_guard<std::mutex> lock(Seen().mutex);
    return Seen().entered;
  }

  std::unique_ptr<testenv::MessageBoxRecorder> boxes_;
};

TEST_F(LoadUrlTest, ShowsTheBrowsersUrlAndLoadsTheTypedOneThenCloses) {
  HWND browser = MakeNavigator("Netscape - [Home]", "http://home.example/");
  HWND dialog = Open(browser);
  EXPECT_EQ(Text(dialog, IDC_LOAD_CURRENT), "http://home.example/");
  EXPECT_EQ(Text(dialog, IDC_LOAD_TEXT), "http://www.");
  EXPECT_TRUE(Enabled(dialog, IDC_LOAD_RELOAD));
  WinSetDlgItemText(dialog, IDC_LOAD_TEXT, "http://www.example.org/page.html");
  Press(dialog, IDC_LOAD_LOAD);
  EXPECT_EQ(Entered(), std::vector<std::string>{"http://www.example.org/page.html"});
  EXPECT_FALSE(WinIsWindowVisible(dialog));  // closed after the load
  EXPECT_TRUE(boxes_->texts().empty());
}

TEST_F(LoadUrlTest, MainEnterInTheTextLoadsAndKeypadEnterIsLoadToo) {
  HWND browser = MakeNavigator();
  HWND dialog = Open(browser);
  HWND text = WinWindowFromID(dialog, IDC_LOAD_TEXT);
  WinSetDlgItemText(dialog, IDC_LOAD_TEXT, "http://one.example/");
  WinSetFocus(HWND_DESKTOP, text);
  ASSERT_TRUE(PmSimulateKey(text, KC_CHAR | KC_VIRTUALKEY, 13, VK_NEWLINE));
  ASSERT_TRUE(PumpUntil([&] { return !Entered().empty(); }));
  ASSERT_TRUE(WaitThreadEnd([dialog] { return RunningLoad(dialog); }));
  EXPECT_EQ(Entered(), std::vector<std::string>{"http://one.example/"});
}

TEST_F(LoadUrlTest, EmptyTextAndAFailedLoadLeaveTheDialogUsable) {
  HWND dialog = Open(0);  // no browser: its URL cannot be read
  EXPECT_FALSE(Enabled(dialog, IDC_LOAD_RELOAD));
  EXPECT_EQ(Text(dialog, IDC_LOAD_CURRENT), "");
  WinSetDlgItemText(dialog, IDC_LOAD_TEXT, "");
  Press(dialog, IDC_LOAD_LOAD);
  ASSERT_FALSE(boxes_->texts().empty());
  EXPECT_EQ(boxes_->texts().back(), "Please enter the new URL address.");
  EXPECT_EQ(boxes_->boxes().back().style, MB_OK | MB_ERROR);
  EXPECT_TRUE(WinIsWindowVisible(dialog));
  EXPECT_TRUE(Enabled(dialog, IDC_LOAD_LOAD));
  // A load into no browser fails with the browser link's message and the dialog
  // stays open with its controls working.
  WinSetDlgItemText(dialog, IDC_LOAD_TEXT, "http://two.example/");
  Press(dialog, IDC_LOAD_LOAD);
  EXPECT_NE(boxes_->texts().back().find("not able to locate"), std::string::npos) << boxes_->texts().back();
  EXPECT_TRUE(WinIsWindowVisible(dialog));
  EXPECT_TRUE(Enabled(dialog, IDC_LOAD_LOAD));
  EXPECT_TRUE(Enabled(dialog, IDC_LOAD_TEXT));
  EXPECT_TRUE(Enabled(dialog, IDC_LOAD_CANCEL));
}

// A dialog cancelled while its load waits for a busy browser does not hold up the
// next dialog's load, nor gives its own to the next dialog's browser.
TEST_F(LoadUrlTest, ADialogOpenedWhileACancelledOnesLoadRunsLoadsAtOnce) {
  HWND busy = MakeNavigator("Netscape - [Busy]", "http://busy.example/");
  WinEnableWindow(NavigatorField(busy), FALSE);
  HWND first = Open(busy);
  WinSetDlgItemText(first, IDC_LOAD_TEXT, "http://first.example/");
  WinSendMsg(first, WM_COMMAND, MPFROMSHORT(IDC_LOAD_LOAD), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  WinSendMsg(first, WM_COMMAND, MPFROMSHORT(IDC_LOAD_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  EXPECT_FALSE(WinIsWindowVisible(first));

  HWND second = Open(MakeNavigator("Netscape - [Free]", "http://free.example/"));
  ASSERT_NE(RunningLoad(first), 0u);
  WinSetDlgItemText(second, IDC_LOAD_TEXT, "http://second.example/");
  Press(second, IDC_LOAD_LOAD);
  ASSERT_FALSE(Entered().empty());
  EXPECT_EQ(Entered().back(), "http://second.example/");
  EXPECT_FALSE(WinIsWindowVisible(second));
  // The first load goes on into its own browser once that is free again.
  WinEnableWindow(NavigatorField(busy), TRUE);
  ASSERT_TRUE(WinIsWindowEnabled(NavigatorField(busy)));
  ASSERT_TRUE(WaitThreadEnd([first] { return RunningLoad(first); }))
      << RunningLoad(first) << " entered " << Entered().size() << " boxes " << boxes_->texts().size()
      << (boxes_->texts().empty() ? "" : boxes_->texts().back());
  char shown[100] = "";
  WinQueryWindowText(NavigatorField(busy), sizeof shown, shown);
  EXPECT_STREQ(shown, "http://first.example/");
}

TEST_F(LoadUrlTest, NicknameModeIsKeptInTheProfile) {
  StoreMode(1);
  HWND dialog = Open(MakeNavigator());
  EXPECT_EQ(Text(dialog, IDC_LOAD_TEXT), "");
  EXPECT_TRUE(LONGFROMMR(WinSendDlgItemMsg(dialog, IDC_LOAD_NICKNAME, BM_QUERYCHECK, MPVOID, MPVOID)));
  WinSetDlgItemText(dialog, IDC_LOAD_TEXT, "typed");
  // Unchecking puts the prefix back in place of what was typed.
  WinSendDlgItemMsg(dialog, IDC_LOAD_NICKNAME, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
  Drain();
  EXPECT_EQ(Text(dialog, IDC_LOAD_TEXT), "http://www.");
  EXPECT_EQ(StoredMode(), 0);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dialog, IDC_LOAD_TEXT));
  WinSendDlgItemMsg(dialog, IDC_LOAD_NICKNAME, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
  Drain();
  EXPECT_EQ(Text(dialog, IDC_LOAD_TEXT), "");
  EXPECT_EQ(StoredMode(), 1);
}

TEST_F(LoadUrlTest, NicknamesAreLookedUpAndTheirUrlsLoaded) {
  StoreNickname("News", "http://news.example/today");
  StoreNickname("http://www.intra", "http://intranet.example/");
  StoreNickname("long", "http://long.example/" + std::string(240, 'x'));
  const struct {
    const char* typed;
    const char* loaded;  // nullptr: refused
  } rows[] = {{"news", "http://news.example/today"},
              // The prefix and a word are looked up whole, prefix included.
              {"HTTP://WWW.Intra", "http://intranet.example/"},
              {"http://www.news", "http://www.news"},
              {"http://www.news.com", "http://www.news.com"},     // a dot after the prefix: as typed
              {"unknown", "unknown"},
              {"long", nullptr}};
  for (const auto& row : rows) {
    {
      std::lock_guard<std::mutex> lock(Seen().mutex);
      Seen().entered.clear();
    }
    HWND dialog = Open(MakeNavigator());
    WinSetDlgItemText(dialog, IDC_LOAD_TEXT, row.typed);
    Press(dialog, IDC_LOAD_LOAD);
    if (row.loaded) {
      EXPECT_EQ(Entered(), std::vector<std::string>{row.loaded}) << row.typed;
      if (std::strcmp(row.typed, row.loaded) != 0) {
        EXPECT_EQ(Text(dialog, IDC_LOAD_TEXT), row.loaded);
      }
    } else {
      EXPECT_TRUE(Entered().empty()) << row.typed;
      EXPECT_TRUE(WinIsWindowVisible(dialog));
      ASSERT_FALSE(boxes_->texts().empty());
      EXPECT_EQ(boxes_->texts().back(),
                "The URL of the nickname long is longer than 250 characters and cannot be loaded here.");
    }
  }
}

TEST_F(LoadUrlTest, ReloadPressesTheBrowsersReload) {
  HWND dialog = Open(MakeNavigator());
  Press(dialog, IDC_LOAD_RELOAD);
  std::lock_guard<std::mutex> lock(Seen().mutex);
  EXPECT_FALSE(Seen().commands.empty());
}

TEST_F(LoadUrlTest, Picture) {
  const char* dir = std::getenv("LUMIVANE_SCREENSHOT_DIR");
  HWND dialog = Open(MakeNavigator("Netscape - [Home]", "http://home.example/"));
  Drain();
  const std::string path = (dir && *dir ? std::string(dir) : temp.path()) + "/load-url.png";
  EXPECT_TRUE(PmSaveWindowImage(dialog, path.c_str()));
}

}  // namespace
