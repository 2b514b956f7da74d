// The bridge frame against the browser link's own calls: found in the window
// list, read and driven as a browser window, with a session that records what
// reaches it.
#include <cstring>
#include <mutex>
#include <thread>

#include "bridge_frame.h"
#include "bridge_main.h"
#include "browser_drive.h"
#include "browser_find.h"
#include "browser_fixture.h"
#include "settings.h"
#include "url_field.h"

namespace {

class RecordingSession : public bridge::BrowserSession {
 public:
  bool Open(bridge::SessionEvents&, std::string&) override { return true; }
  void Navigate(const std::string& url) override { Add("navigate " + url); }
  void Reload() override { Add("reload"); }
  void Stop() override { Add("stop"); }
  void Activate() override { Add("activate"); }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

 private:
  void Add(const std::string& call) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(call);
  }
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

class BridgeFrameTest : public ProgramDirTest, public ::testing::WithParamInterface<SHORT> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramDirTest::SetUp());
    UseBrowser(GetParam());
    BrowserProfile& profile = GetParam() == 0 ? ProgramSettings.Navigator : ProgramSettings.WebExplorer;
    std::strcpy(profile.TasklistStr, "Chromium");
    std::strcpy(profile.WindowStr, "Chromium");
    std::strcpy(profile.TBDelim, "-");
    profile.AltLocation[0] = '\0';
    ASSERT_TRUE(frame.Create(hab, session));
  }
  // Hands a state over as the session's thread does, and waits for the frame to show it.
  void Show(const bridge::TabState& state) {
    std::thread([&] { frame.ActiveTabChanged(state); }).join();
    ASSERT_TRUE(PumpUntil([&] {
      char url[801] = "";
      WinQueryWindowText(frame.field(), sizeof url, url);
      return url == state.url;
    }));
    Drain();
  }
  std::string Title() {
    char title[200] = "";
    return ReadPageTitle(frame.frame(), title, sizeof title) ? title : "(none)";
  }

  RecordingSession session;
  bridge::BridgeFrame frame{"Chromium", GetParam() == 0 ? browser::NetscapeLayout() : browser::ExploreLayout()};
};

TEST_P(BridgeFrameTest, TheBrowserLinkReadsTheActiveTabAndTheTitleOnceThePageHasLoaded) {
  EXPECT_EQ(FindBrowser(0, ""), frame.frame());
  EXPECT_FALSE(WinIsWindowVisible(frame.frame()));

  Show({"http://127.0.0.1/one", "127.0.0.1/one", true});
  char url[801] = "";
  EXPECT_EQ(ReadBrowserUrl(frame.frame(), url, sizeof url), 20);
  EXPECT_STREQ(url, "http://127.0.0.1/one");
  // While the page loads the browser's stand-in title is not shown; the
  // WebExplorer layout's field is disabled, as that browser's is.
  EXPECT_EQ(Title(), "");  // no delimiter: no title, nothing recorded
  EXPECT_EQ(WinIsWindowEnabled(frame.field()), GetParam() == 0);

  // Brackets and delimiters inside the page's own title survive both layouts.
  Show({"http://127.0.0.1/one", "Page - One", false});
  EXPECT_EQ(Title(), "Page - One");
  EXPECT_TRUE(WinIsWindowEnabled(frame.field()));

  // The next load keeps the last title until its own arrives.
  Show({"http://127.0.0.1/two", "127.0.0.1/two", true});
  EXPECT_EQ(Title(), "Page - One");
  Show({"http://127.0.0.1/two", "", false});
  EXPECT_EQ(Title(), "");  // no delimiter: no title, nothing recorded
}

TEST_P(BridgeFrameTest, LoadReloadHaltAndBringingForwardReachTheSession) {
  Show({"http://127.0.0.1/one", "One", false});
  EXPECT_EQ(LoadUrlIntoBrowser(frame.frame(), "http://127.0.0.1/two"), 1u);
  EXPECT_EQ(ReloadBrowserPage(frame.frame()), 1u);
  PressBrowserMenuItem(frame.frame(), "~File", "~Halt loading document");
  // Loading and reloading bring the browser forward; the frame stays hidden.
  EXPECT_EQ(session.Calls(), (std::vector<std::string>{"navigate http://127.0.0.1/two", "activate", "reload",
                                                       "activate", "stop"}));
  EXPECT_FALSE(WinIsWindowVisible(frame.frame()));
  SWP swp;
  WinQueryWindowPos(frame.frame(), &swp);
  EXPECT_FALSE(swp.fl & SWP_MINIMIZE);
}

TEST_P(BridgeFrameTest, AnAddressPutIntoTheFieldIsNotOverwrittenByTheBrowserBeforeEnter) {
  Show({"http://127.0.0.1/one", "One", false});
  WinSetWindowText(frame.field(), "http://127.0.0.1/typed");
  std::thread([&] { frame.ActiveTabChanged({"http://127.0.0.1/other", "Other", false}); }).join();
  ASSERT_TRUE(PumpUntil([&] { return Title() == "Other"; }));
  char url[801] = "";
  WinQueryWindowText(frame.field(), sizeof url, url);
  EXPECT_STREQ(url, "http://127.0.0.1/typed");
  WinSendMsg(frame.field(), WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), MPFROM2SHORT(0, VK_ENTER));
  EXPECT_EQ(session.Calls(), (std::vector<std::string>{"navigate http://127.0.0.1/typed"}));
  // From the Enter on, the field follows the tab again.
  Show({"http://127.0.0.1/typed", "Typed", false});
  Show({"http://127.0.0.1/next", "Next", false});
}

TEST_P(BridgeFrameTest, AnAddressWithAControlCharacterIsNotOpened) {
  Show({"http://127.0.0.1/one", "One", false});
  EXPECT_EQ(LoadUrlIntoBrowser(frame.frame(), "http://127.0.0.1/a\x1b[2Jb"), 1u);
  EXPECT_EQ(session.Calls(), (std::vector<std::string>{"activate"}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, BridgeFrameTest, ::testing::Values(SHORT{0}, SHORT{1}));

TEST(BridgeAddressTest, WhatEnterOpens) {
  struct Row {
    const char* typed;
    const char* opened;
  } rows[] = {
      {"http://example.com/a b", "http://example.com/a b"},
      {"  example.com/page  ", "http://example.com/page"},
      {"127.0.0.1:8080/x", "http://127.0.0.1:8080/x"},
      {"localhost:8080", "http://localhost:8080"},
      {"file:///tmp/a.html", "file:///tmp/a.html"},
      {"about:blank", "about:blank"},
      {"   ", ""},
      {"http://example.com/\r\nX: y", ""},
      {"http://example.com/\x7f", ""},
      {"http://example.com/\t", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(bridge::AddressToOpen(r.typed), r.opened) << r.typed;
}

TEST(BridgeFrameTitleTest, EachLayoutPutsThePageTitleWhereTheBrowserLinkReadsIt) {
  EXPECT_EQ(bridge::BridgeFrameTitle("Chromium", browser::NetscapeLayout(), "A"), "Chromium - [A]");
  EXPECT_EQ(bridge::BridgeFrameTitle("Chromium", browser::ExploreLayout(), "A"), "Chromium - A");
  EXPECT_EQ(bridge::BridgeFrameTitle("Chromium", browser::ExploreLayout(), ""), "Chromium");
}

}  // namespace

namespace {

TEST(BridgeOptionsTest, OptionsAnywhereAndTheFirstOtherWordIsThePage) {
  struct Row {
    std::vector<std::string> args;
    bool ok;
    const char* layout;
    const char* profile;
    const char* address;
  } rows[] = {
      {{}, true, "netscape", "", ""},
      {{"--headless", "--profile=/tmp/p q", "http://a/"}, true, "netscape", "/tmp/p q", "http://a/"},
      // Lumivane appends the page to the start-up parameters; old parameters pass.
      {{"-q", "-t", "4", "--layout=explore", "http://b/"}, true, "explore", "", "http://b/"},
      {{"--layout=mosaic"}, false, "", "", ""},
      {{"--profile"}, false, "", "", ""},
      {{"--profile="}, false, "", "", ""},
      {{"--headless=yes"}, false, "", "", ""},
      {{"--evaluate=alert(1)"}, false, "", "", ""},
  };
  for (const Row& r : rows) {
    bridge::BridgeOptions options;
    std::string error;
    EXPECT_EQ(bridge::ParseBridgeOptions(r.args, options, error), r.ok) << testing::PrintToString(r.args);
    if (!r.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(options.layout, r.layout);
    EXPECT_EQ(options.profile, r.profile);
    EXPECT_EQ(options.address, r.address);
  }
}

}  // namespace
