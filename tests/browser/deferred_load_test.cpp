#include <algorithm>
#include <cstring>
#include <string>

#include "browser_drive.h"
#include "browser_find.h"
#include "browser_fixture.h"
#include "deferred_load.h"
#include "program_state.h"
#include "resource_ids.h"
#include "settings.h"

namespace {

class DeferredLoadTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    ScaleTime("0.01");
  }
  std::vector<std::string> Entered() {
    std::lock_guard<std::mutex> lock(Seen().mutex);
    return Seen().entered;
  }
  std::vector<USHORT> Commands() {
    std::lock_guard<std::mutex> lock(Seen().mutex);
    return Seen().commands;
  }
};

TEST_F(DeferredLoadTest, UrlQueuedTwiceWhileTheBrowserStartsIsLoadedOnceWithTheSecond) {
  // A browser program that shows no window at first: the start keeps looking.
  std::string args = temp.file("args.txt");
  std::strcpy(ProgramSettings.Navigator.ExploreExe, MakeRecordingProgram("browser.sh", args).c_str());
  ScaleTime("0.2");
  ASSERT_EQ(FindBrowser(1, ""), 0u);
  ASSERT_NE(BrowserStartThreadId, 0u);

  EXPECT_EQ(LoadUrlIntoBrowser(0, "http://example.com/first"), 0u);
  TID waiting = DeferredLoadThreadId;
  EXPECT_NE(waiting, 0u);
  EXPECT_EQ(LoadUrlIntoBrowser(0, "http://example.com/second"), 0u);
  EXPECT_EQ(DeferredLoadThreadId, waiting);

  HWND frame = MakeNavigator();
  EXPECT_TRUE(WaitThreadEnd([] { return DeferredLoadThreadId.Query(); }));
  EXPECT_EQ(Entered(), std::vector<std::string>{"http://example.com/second"});
  EXPECT_EQ(BrowserFrame.load(), frame);
  EXPECT_TRUE(WaitThreadEnd([] { return BrowserStartThreadId.Query(); }));
}

TEST_F(DeferredLoadTest, PageStillLoadingIsHaltedThenTheUrlLoaded) {
  HWND frame = MakeNavigator();
  HWND field = NavigatorField(frame);
  WinEnableWindow(field, FALSE);
  QueueUrlLoad("http://example.com/late");
  ASSERT_TRUE(PumpUntil([&] { return !Commands().empty(); }));
  EXPECT_EQ(Commands().front(), kHaltCommand);
  EXPECT_TRUE(Entered().empty());
  WinEnableWindow(field, TRUE);
  EXPECT_TRUE(WaitThreadEnd([] { return DeferredLoadThreadId.Query(); }));
  EXPECT_EQ(Entered(), std::vector<std::string>{"http://example.com/late"});
}

TEST_F(DeferredLoadTest, DialogIsAskedForOnceTheBrowserIsReady) {
  HWND toolbar = MakeToolbar(100, 30);
  HWND client = WinWindowFromID(toolbar, FID_CLIENT);
  // The main window's command 207 arrives at the client.
  static std::vector<USHORT> received;
  received.clear();
  WinSubclassWindow(client, [](HWND, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_COMMAND) {
      received.push_back(SHORT1FROMMP(mp1));
      EXPECT_EQ(mp2, MPVOID);
    }
    return 0;
  });
  TID waiting = QueueLoadDialog(client);
  EXPECT_NE(waiting, 0u);
  EXPECT_EQ(QueueLoadDialog(client), waiting);
  MakeNavigator();
  EXPECT_TRUE(WaitThreadEnd([] { return DeferredLoadDialogThreadId.Query(); }));
  EXPECT_EQ(received, std::vector<USHORT>{CMD_LOADURL});
}

TEST_F(DeferredLoadTest, EachWaitEndsWithItsMessageAfterSixtyCycles) {
  testenv::MessageBoxRecorder boxes;
  HWND client = WinWindowFromID(MakeToolbar(100, 30), FID_CLIENT);
  UseBrowser(1);
  QueueUrlLoad("http://example.com/one");
  QueueUrlLoad("http://example.com/two");
  QueueLoadDialog(client);
  EXPECT_TRUE(WaitThreadEnd([] { return DeferredLoadThreadId.Query() | DeferredLoadDialogThreadId.Query(); }));
  auto texts = boxes.texts();
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Lumivane timed out after 60 seconds trying access load URL window.  Please examine WebExplorer "
                       "and correct any problems that you find.",
                       "Lumivane timed out after 60 seconds trying to load URL (http://example.com/two).  Please examine "
                       "WebExplorer and correct any problems that you find."}));
  for (const auto& box : boxes.boxes()) {
    EXPECT_EQ(box.owner, client);
    EXPECT_EQ(box.style, MB_OK | MB_ERROR);
  }
}

}  // namespace
