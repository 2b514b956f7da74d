#include "site_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "companion_loader.h"
#include "pmprf.h"
#include "program_fixture.h"
#include "program_resources.h"
#include "resource_ids.h"
#include "site_lock.h"
#include "thread_start.h"
#include "win_test_util.h"

namespace {

std::string Line(const char* site, const char* date, const char* time, int count) {
  return std::string(date) + "\x04" + time + "\x04" + site + "\x04" + std::to_string(count) + "\x04\r\n";
}

class SiteWindowTest : public wintest::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    RegisterProgramResources();
    const char* dist = std::getenv("LUMIVANE_DIST_DIR");
    SetCompanionDirectory(dist ? dist : "");
  }
  void TearDown() override {
    if (HWND frame = slot_.load()) WinSendMsg(WinWindowFromID(frame, FID_CLIENT), WM_CLOSE, MPVOID, MPVOID);
    WinTest::TearDown();
  }
  void WriteTotals(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& l : lines) bytes += l;
    testenv::WriteFile(SigSitesTotPath, bytes);
  }
  void StoreSort(LONG sort) {
    HINI ini = PrfOpenProfile(0, ProfilePath);
    PrfWriteProfileData(ini, "Lumivane", "SigSort", &sort, sizeof sort);
    PrfCloseProfile(ini);
  }
  HWND Client() { return WinWindowFromID(slot_.load(), FID_CLIENT); }
  HWND Container() { return WinWindowFromID(Client(), kListContainer); }
  // Opens the window and waits until its load thread has totalled and loaded.
  void OpenAndLoad() {
    ASSERT_NE(OpenSigSiteWindow(0, &slot_), 0u);
    ASSERT_TRUE(PumpUntil([&] {
      auto* state = static_cast<SigSiteWindowState*>(WinQueryWindowPtr(Client(), QWL_USER));
      return state && state->loadThread == 0;
    }));
    Drain();
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (auto* r = static_cast<PRECORDCORE>(PVOIDFROMMR(WinSendMsg(Container(), CM_QUERYRECORD, MPVOID, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER))));
         r; r = static_cast<PRECORDCORE>(PVOIDFROMMR(WinSendMsg(Container(), CM_QUERYRECORD, MPFROMP(r), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))))
      rows.push_back(reinterpret_cast<SiteRecord*>(r)->site);
    return rows;
  }
  std::vector<std::string> Selected() {
    std::vector<std::string> rows;
    PRECORDCORE r = static_cast<PRECORDCORE>(PVOIDFROMMR(WinSendMsg(Container(), CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMSHORT(CRA_SELECTED))));
    while (r && r != reinterpret_cast<PRECORDCORE>(-1)) {
      rows.push_back(reinterpret_cast<SiteRecord*>(r)->site);
      r = static_cast<PRECORDCORE>(PVOIDFROMMR(WinSendMsg(Container(), CM_QUERYRECORDEMPHASIS, MPFROMP(r), MPFROMSHORT(CRA_SELECTED))));
    }
    return rows;
  }
  bool Checked(USHORT id) {
    HWND menu = WinWindowFromID(slot_.load(), FID_MENU);
    return LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(MIA_CHECKED))) != 0;
  }

  testenv::ProgramDirFixture dir_;
  testenv::MessageBoxRecorder boxes_;
  WindowSlot slot_{0};
};

TEST_F(SiteWindowTest, SitesInFileOrderAreShownInEachSortOrderWithTheFirstSelected) {
  WriteTotals({Line("beta.example", "02/10/97", "09:15am", 5), Line("Alpha.example", "01/02/97", "11:00am", 40),
               Line("gamma.example", "12/30/96", "11:59pm", 1), Line("delta.example", "01/02/97", "12:30am", 7)});
  const struct {
    LONG sort;
    std::vector<std::string> rows;
    USHORT submenu;
  } orders[] = {
      {0, {"Alpha.example", "delta.example", "beta.example", "gamma.example"}, 471},
      {1, {"Alpha.example", "beta.example", "delta.example", "gamma.example"}, 472},
      // Newest first: the year counts before the month; 12:30am is before 11:00am.
      {2, {"beta.example", "Alpha.example", "delta.example", "gamma.example"}, 473},
      {3, {"gamma.example", "beta.example", "delta.example", "Alpha.example"}, 471},
      {4, {"gamma.example", "delta.example", "beta.example", "Alpha.example"}, 472},
      {5, {"gamma.example", "delta.example", "Alpha.example", "beta.example"}, 473},
  };
  for (const auto& order : orders) {
    StoreSort(order.sort);
    OpenAndLoad();
    EXPECT_EQ(Rows(), order.rows) << order.sort;
    EXPECT_EQ(Selected(), std::vector<std::string>{order.rows.front()}) << order.sort;
    EXPECT_TRUE(Checked(order.submenu)) << order.sort;
    EXPECT_TRUE(Checked(static_cast<USHORT>(CMD_SITESORT_FIRST + order.sort))) << order.sort;
    char count[32] = "";
    WinQueryWindowText(WinWindowFromID(Client(), kListRightStatus), sizeof count, count);
    EXPECT_STREQ(count, "4 records");  // the bookmark library's status field
    WinSendMsg(Client(), WM_CLOSE, MPVOID, MPVOID);
    EXPECT_EQ(slot_.load(), 0u);
  }
  EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(SiteWindowTest, ASortCommandMovesTheCheckMarksAndIsStoredAsFourBytes) {
  WriteTotals({Line("b.example", "02/10/97", "09:15am", 5), Line("a.example", "02/11/97", "09:15am", 2)});
  StoreSort(0);
  OpenAndLoad();
  WinSendMsg(Client(), WM_COMMAND, MPFROMSHORT(475), MPVOID);  // Site, ascending
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a.example", "b.example"}));
  EXPECT_TRUE(Checked(472));
  EXPECT_TRUE(Checked(475));
  EXPECT_FALSE(Checked(471));
  EXPECT_FALSE(Checked(474));
  HINI ini = PrfOpenProfile(0, ProfilePath);
  unsigned char stored[8] = {};
  ULONG size = sizeof stored;
  ASSERT_TRUE(PrfQueryProfileData(ini, "Lumivane", "SigSort", stored, &size));
  PrfCloseProfile(ini);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(stored[0], 1);
}

TEST_F(SiteWindowTest, OpenAndCopyWithoutASelectionSaySo) {
  WriteTotals({});
  OpenAndLoad();
  EXPECT_TRUE(Rows().empty());
  WinSendMsg(Client(), WM_COMMAND, MPFROMSHORT(CMD_OPENURL), MPVOID);
  WinSendMsg(Client(), WM_COMMAND, MPFROMSHORT(CMD_COPYURL), MPVOID);
  EXPECT_EQ(boxes_.texts(), (std::vector<std::string>{"No URL is currently selected.", "No URL is currently selected."}));
  EXPECT_EQ(boxes_.boxes()[0].owner, Client());
  EXPECT_EQ(boxes_.boxes()[0].style, ULONG(MB_OK | MB_WARNING));
}

TEST_F(SiteWindowTest, CopyPutsTheSelectedSiteOnTheClipboard) {
  WriteTotals({Line("b.example/dir", "02/10/97", "09:15am", 5), Line("a.example", "02/11/97", "09:15am", 2)});
  StoreSort(0);
  OpenAndLoad();
  WinSendMsg(Client(), WM_COMMAND, MPFROMSHORT(CMD_COPYURL), MPVOID);
  ASSERT_TRUE(WinOpenClipbrd(hab));
  auto text = reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT));
  EXPECT_STREQ(text ? text : "", "b.example/dir");
  WinCloseClipbrd(hab);
  EXPECT_TRUE(boxes_.texts().empty());
}

TEST(SiteAddress, SitesThatBeginWithHttpOpenUnchanged) {
  const struct {
    const char* site;
    const char* address;
  } rows[] = {{"www.example.com", "http://www.example.com"},
              {"HTTPS://secure.example", "HTTPS://secure.example"},
              {"http.example.org/dir", "http.example.org/dir"},  // four letters are enough
              {"htt.example", "http://htt.example"}};
  for (const auto& row : rows) {
    char address[300];
    SiteAddress(row.site, address, sizeof address);
    EXPECT_STREQ(address, row.address) << row.site;
  }
}

TEST_F(SiteWindowTest, RightClickOnAnUnselectedRowSelectsItAloneBeforeThePopup) {
  WriteTotals({Line("a.example", "02/10/97", "09:15am", 5), Line("b.example", "02/11/97", "09:15am", 2),
               Line("c.example", "02/12/97", "09:15am", 1)});
  StoreSort(1);
  OpenAndLoad();
  std::vector<std::string> selectedAtPopup;
  std::vector<USHORT> items;
  PmPopupMenuHook previous = PmSetPopupMenuHook([&](HWND menu) -> LONG {
    selectedAtPopup = Selected();
    for (SHORT i = 0; i < 3; ++i)
      items.push_back(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), MPVOID)));
    return 0;
  });
  auto* third = static_cast<PRECORDCORE>(PVOIDFROMMR(WinSendMsg(Container(), CM_QUERYRECORD, MPVOID, MPFROM2SHORT(CMA_LAST, CMA_ITEMORDER))));
  WinSendMsg(Client(), WM_CONTROL, MPFROM2SHORT(kListContainer, CN_CONTEXTMENU), MPFROMP(third));
  PmSetPopupMenuHook(previous);
  EXPECT_EQ(selectedAtPopup, std::vector<std::string>{"c.example"});
  EXPECT_EQ(items, (std::vector<USHORT>{CMD_OPENURL, CMD_COPYURL, CMD_REFRESH}));
}

// While the totals are locked elsewhere the window's thread waits in its
// totalling: Refresh is refused, and closing the window then ends the thread
// without leaving the lock held or the totals touched.
TEST_F(SiteWindowTest, RefreshWhileLoadingIsRefusedAndClosingMidTotalLeavesTheLockFree) {
  const std::string totals = Line("a.example", "02/10/97", "09:15am", 5);
  WriteTotals({totals});
  {
    SigSitesLockGuard held;
    ASSERT_NE(OpenSigSiteWindow(0, &slot_), 0u);
    auto* state = static_cast<SigSiteWindowState*>(WinQueryWindowPtr(Client(), QWL_USER));
    ASSERT_NE(state->loadThread.load(), 0u);
    ASSERT_TRUE(PumpUntil([&] {
      char text[64] = "";
      WinQueryWindowText(WinWindowFromID(Client(), kListStatus), sizeof text, text);
      return std::string(text) == "Totaling significant sites...";
    }));
    WinSendMsg(Client(), WM_COMMAND, MPFROMSHORT(CMD_REFRESH), MPVOID);
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"The Significant Site window is  currently loading."});
    WinSendMsg(Client(), WM_CLOSE, MPVOID, MPVOID);
    EXPECT_EQ(slot_.load(), 0u);
  }
  // The lock is free: a thread takes it and gives it back.
  static std::atomic<bool> taken;
  taken = false;
  TID tid = StartProgramThread([](ULONG) {
    SigSitesLockGuard lock;
    taken = true;
  }, 0);
  ASSERT_TRUE(PumpUntil([] { return taken.load(); }));
  DosWaitThread(&tid, DCWW_WAIT);
  EXPECT_EQ(testenv::ReadFile(SigSitesTotPath), totals);
}

TEST_F(SiteWindowTest, Picture) {
  WriteTotals({Line("www.example.com", "02/10/97", "09:15am", 12), Line("news.example.org/today", "01/02/97", "12:30am", 3),
               Line("docs.example.net", "12/30/96", "11:59pm", 1)});
  StoreSort(0);
  OpenAndLoad();
  WinSetWindowPos(slot_.load(), HWND_TOP, 40, 40, 520, 260, SWP_MOVE | SWP_SIZE);
  Drain();
  const char* dir = std::getenv("LUMIVANE_SCREENSHOT_DIR");
  const std::string path = (dir && *dir ? std::string(dir) : temp.path()) + "/significant-sites.png";
  EXPECT_TRUE(PmSaveWindowImage(slot_.load(), path.c_str()));
}

}  // namespace
