// The main window's bookmark commands through the real bookmark-folder library:
// command 203 with the folder chooser answered, 204 and 251 opening their lists
// once, and the "ci" start-up with the folder command window instead of the
// monitor.
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "command_line.h"
#include "companion_loader.h"
#include "current_page.h"
#include "folder_commands.h"
#include "program_paths.h"
#include "resource_ids.h"
#include "shell_fixture.h"
#include "url_monitor.h"

namespace {

std::function<void(HWND dialog)> act;

// Acts in the next modal dialog once it is up (a window of the desktop with an
// OK button).
MRESULT EXPENTRY HandProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_USER) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  HWND dialog = 0;
  for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h && !dialog; h = WinQueryWindow(h, QW_NEXT))
    if (WinIsWindowVisible(h) && WinWindowFromID(h, DID_OK)) dialog = h;
  if (!dialog)
    WinPostMsg(hwnd, WM_USER, MPVOID, MPVOID);
  else if (act)
    act(dialog);
  return 0;
}

class FolderCommandsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    SetCompanionDirectory(std::getenv("LUMIVANE_DIST_DIR"));
    mkdir(BooksDir, 0755);
    mkdir(LogDir, 0755);
    WinRegisterClass(hab, "Hand", HandProc, 0, 0);
    hand = WinCreateWindow(HWND_DESKTOP, "Hand", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 1, nullptr, nullptr);
  }
  void TearDown() override {
    act = nullptr;
    for (WindowSlot* slot : {&FolderListFrame, &NicknameListFrame, &AgentWindow})
      if (HWND h = slot->load()) WinDestroyWindow(h);
    WinDestroyWindow(hand);
    OptionCi = 0;
    ShellTest::TearDown();
  }
  void Answer(std::function<void(HWND)> a) {
    act = std::move(a);
    WinPostMsg(hand, WM_USER, MPVOID, MPVOID);
  }
  ULONG Records(HWND frame, ULONG id) {
    CNRINFO info{};
    WinSendMsg(WinWindowFromID(WinWindowFromID(frame, FID_CLIENT), id), CM_QUERYCNRINFO, MPFROMP(&info), MPFROMSHORT(sizeof info));
    return info.cRecords;
  }
  HWND hand = 0;
};

TEST(BookmarkName, TitleAndUrlCutToAHundred) {
  struct Case {
    std::string title, url, name;
  } cases[] = {
      {"Short", "http://a/", "Short \x04 http://a/"},
      {std::string(100, 't'), "http://a/", std::string(100, 't')},
      {std::string(120, 't'), "http://a/", std::string(100, 't')},
      {std::string(90, 't'), "http://example.com/long", std::string(90, 't') + " \x04 http://"},
  };
  for (const Case& c : cases) {
    UrlTexts page{};
    CopyField(page.title, c.title.c_str());
    CopyField(page.url, c.url.c_str());
    EXPECT_EQ(MakeBookmarkName(page), c.name) << c.title;
  }
}

TEST_F(FolderCommandsTest, BookmarkingThePageAddsItToTheChosenFolderAndTheOpenList) {
  StartMainWindow();
  mkdir((std::string(BooksDir) + "/news").c_str(), 0755);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_FOLDERLIST), MPVOID);
  const HWND list = FolderListFrame;
  ASSERT_NE(list, 0u);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_FOLDERLIST), MPVOID);
  EXPECT_EQ(FolderListFrame, list);  // brought forward, not a second one

  UrlTexts page{};
  CopyField(page.title, "Example \xc3\xa9 page");
  CopyField(page.url, "http://example.com/a?b=c");
  CopyField(page.date, "1997/03/15");
  CopyField(page.time, "09:00am");
  SetCurrentPage(page);
  std::string prompt;
  Answer([&](HWND d) {
    char text[200] = "";
    WinQueryDlgItemText(d, 501, sizeof text, text);
    prompt = text;
    WinSetDlgItemText(d, 503, "news");
    WinPostMsg(d, WM_COMMAND, MPFROMSHORT(DID_OK), MPVOID);
  });
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_BOOKMARK), MPVOID);
  EXPECT_EQ(prompt, "Example \xc3\xa9 page | http://example.com/a?b=c");
  EXPECT_EQ(testenv::ReadFile(std::string(BooksDir) + "/news/bookmarks.txt"),
            "T\tnews\nB\tExample \xc3\xa9 page\thttp://example.com/a?b=c\t1997/03/15\t09:00am\n");
  EXPECT_EQ(Records(list, 151), 1u);  // the list opened the folder that changed
  EXPECT_TRUE(boxes.texts().size() <= 1u);  // at most the missing help

  WinSendMsg(WinWindowFromID(list, FID_CLIENT), WM_CLOSE, MPVOID, MPVOID);
  EXPECT_EQ(FolderListFrame, 0u);
}

TEST_F(FolderCommandsTest, NoPageNoBookmark) {
  StartMainWindow();
  ClearCurrentPage();
  const size_t before = boxes.boxes().size();
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_BOOKMARK), MPVOID);
  ASSERT_EQ(boxes.boxes().size(), before + 1);
  EXPECT_EQ(boxes.boxes().back().text, "No URL was found loaded in the web browser.");
  EXPECT_EQ(boxes.boxes().back().style, ULONG(MB_OK | MB_INFORMATION));
}

TEST_F(FolderCommandsTest, TheNicknameListOpensOnce) {
  StartMainWindow();
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_NICKNAMES), MPVOID);
  const HWND list = NicknameListFrame;
  ASSERT_NE(list, 0u);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_NICKNAMES), MPVOID);
  EXPECT_EQ(NicknameListFrame, list);
}

// Lists still open when the program ends keep their places, as if the user had
// closed them: the next run opens them where they were.
TEST_F(FolderCommandsTest, ListsOpenAtTheEndOpenWhereTheyWereAtTheNextRun) {
  struct List {
    USHORT command;
    WindowSlot* slot;
    LONG x, y, cx, cy;
  } lists[] = {{CMD_FOLDERLIST, &FolderListFrame, 110, 130, 520, 310},
               {CMD_NICKNAMES, &NicknameListFrame, 140, 90, 430, 260}};
  StartMainWindow();
  for (const List& l : lists) {
    WinSendMsg(client, WM_COMMAND, MPFROMSHORT(l.command), MPVOID);
    ASSERT_NE(l.slot->load(), 0u);
    WinSetWindowPos(*l.slot, NULLHANDLE, l.x, l.y, l.cx, l.cy, SWP_MOVE | SWP_SIZE);
  }
  WinPostMsg(client, WM_CLOSE, MPVOID, MPVOID);
  RunUntilQuit();
  CloseMainWindow();

  StartMainWindow();
  for (const List& l : lists) {
    EXPECT_EQ(l.slot->load(), 0u) << l.command;  // closed with the program
    WinSendMsg(client, WM_COMMAND, MPFROMSHORT(l.command), MPVOID);
    ASSERT_NE(l.slot->load(), 0u);
    SWP swp{};
    WinQueryWindowPos(*l.slot, &swp);
    EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}), (std::vector<LONG>{l.x, l.y, l.cx, l.cy}))
        << l.command;
  }
}

TEST_F(FolderCommandsTest, TheCiStartOpensTheFolderCommandWindowAndNoMonitor) {
  OptionCi = 1;
  StartMainWindow();
  const HWND window = AgentWindow;
  ASSERT_NE(window, 0u);
  EXPECT_EQ(UrlMonitorThreadId.Query(), 0u);
  char title[100] = "";
  WinQueryWindowText(window, sizeof title, title);
  EXPECT_STREQ(title, "Lumivane Bookmark Folders");
  // Closing it ends the program through the orderly close, with exit code 0.
  WinSendMsg(WinWindowFromID(window, FID_CLIENT), WM_CLOSE, MPVOID, MPVOID);
  RunUntilQuit();
  EXPECT_EQ(ExitCode, 0);
  AgentWindow = 0;
}

}  // namespace
