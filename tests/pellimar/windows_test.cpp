// PELLIMAR's windows driven as a user would, through the entries the program calls:
// the folder chooser, the folder list window with its slot and its request to open
// a bookmark, the nickname dialog and list, and the list windows' status field.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "companion_loader.h"
#include "pmdrg.h"
#include "gtest/gtest.h"
#include "pmwin.h"
#include "test_env.h"
#include "win_test_util.h"

namespace {

// What the main window hears from the library's windows, and the user's hand in
// the modal dialogs: `act` runs once the dialog is up.
std::vector<std::string> loadedUrls;
std::function<void(HWND dialog)> act;

MRESULT EXPENTRY MainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == UM_LOADURL) {
    loadedUrls.push_back(static_cast<const char*>(PVOIDFROMMP(mp1)));
    return 0;
  }
  if (msg == WM_USER) {
    // The dialog is up once a window of the desktop shows an OK button.
    HWND dialog = 0;
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h && !dialog; h = WinQueryWindow(h, QW_NEXT))
      if (WinIsWindowVisible(h) && WinWindowFromID(h, DID_OK)) dialog = h;
    if (!dialog) {
      WinPostMsg(hwnd, WM_USER, MPVOID, MPVOID);
      return 0;
    }
    if (act) act(dialog);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class PellimarWindows : public wintest::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    SetCompanionDirectory(std::getenv("LUMIVANE_DIST_DIR"));
    WinRegisterClass(hab, "TestMain", MainProc, 0, 0);
    main = Track(WinCreateWindow(HWND_DESKTOP, "TestMain", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr));
    books = temp.path() + "/books";
    mkdir(books.c_str(), 0755);
    loadedUrls.clear();
  }
  void TearDown() override {
    act = nullptr;
    WinTest::TearDown();
  }
  // The user's answer to the next modal dialog.
  void Answer(std::function<void(HWND dialog)> hand) {
    act = std::move(hand);
    WinPostMsg(main, WM_USER, MPVOID, MPVOID);
  }
  FolderRequest Request() {
    FolderRequest request{};
    CopyField(request.programDir, std::getenv("LUMIVANE_DIST_DIR"));
    CopyField(request.folderDir, books.c_str());
    CopyField(request.booksDir, books.c_str());
    request.owner = main;
    request.mainWindow = main;
    request.folderListSlot = &slot;
    return request;
  }
  template <typename F>
  F* Entry(const CompanionEntry<F>& entry) {
    return FindCompanionEntry(entry, HWND_DESKTOP);
  }

  HWND main = 0;
  std::string books;
  CompanionSlot slot{0};
};

TEST_F(PellimarWindows, TheChooserGivesTheFolderNamedOrSelected) {
  testenv::MessageBoxRecorder boxes(MBID_YES);
  auto init = Entry(pellimar::InitBookmarkFolder);
  auto choose = Entry(pellimar::ChooseBookmarkFolder);
  ASSERT_TRUE(init && choose);
  mkdir((books + "/news").c_str(), 0755);
  init((books + "/news").c_str(), "Daily News");
  struct Case {
    const char* name;
    std::function<void(HWND)> hand;
    ULONG result;
    const char* folder;
  } cases[] = {
      {"a title typed in another case", [](HWND d) {
         WinSetDlgItemText(d, 503, "daily NEWS");
         WinPostMsg(d, WM_COMMAND, MPFROMSHORT(DID_OK), MPVOID);
       }, 1, "news"},
      {"a new title, made after the question", [](HWND d) {
         WinSetDlgItemText(d, 503, "Work \x04 stuff");
         WinPostMsg(d, WM_COMMAND, MPFROMSHORT(DID_OK), MPVOID);
       }, 1, "Workstuff"},
      {"cancel", [](HWND d) { WinPostMsg(d, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPVOID); }, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FolderRequest request = Request();
    std::string prompt;
    Answer([&](HWND d) {
      char text[200] = "";
      WinQueryDlgItemText(d, 501, sizeof text, text);
      prompt = text;
      c.hand(d);
    });
    EXPECT_EQ(choose(&request, "Page title \x04 http://example.com/"), c.result);
    EXPECT_EQ(prompt, "Page title | http://example.com/");
    if (c.result) {
      EXPECT_EQ(std::string(request.folderName), c.folder);
      EXPECT_EQ(std::string(request.folderDir), books);
    }
  }
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "There is no bookmark folder \"Work \x04 stuff\".  Make it?");
}

TEST_F(PellimarWindows, TheFolderListShowsFoldersOpensBookmarksAndKeepsItsSlot) {
  testenv::MessageBoxRecorder boxes;
  auto add = Entry(pellimar::AddBookmark);
  auto open = Entry(pellimar::OpenFolderList);
  ASSERT_TRUE(add && open);
  mkdir((books + "/news").c_str(), 0755);
  mkdir((books + "/work").c_str(), 0755);
  add(main, "One", "http://one.example/", "1997/03/15", "09:00am", books.c_str(), "news");
  FolderRequest request = Request();
  const HWND frame = open(&request);
  ASSERT_NE(frame, 0u);
  EXPECT_EQ(slot.load(), frame);
  const HWND client = WinWindowFromID(frame, FID_CLIENT);
  const HWND folders = WinWindowFromID(client, 160), bookmarks = WinWindowFromID(client, 151);
  CNRINFO info{};
  WinSendMsg(folders, CM_QUERYCNRINFO, MPFROMP(&info), MPFROMSHORT(sizeof info));
  EXPECT_EQ(info.cRecords, 2u);

  // A bookmark added by the program appears at its message, the folder opened.
  add(main, "Two", "http://two.example/", "1997/03/16", "10:00pm", books.c_str(), "news");
  WinSendMsg(client, pellimar::kFolderChangedMessage, MPFROMP(books.c_str()), MPFROMP("news"));
  WinSendMsg(bookmarks, CM_QUERYCNRINFO, MPFROMP(&info), MPFROMSHORT(sizeof info));
  EXPECT_EQ(info.cRecords, 2u);
  char status[100] = "";
  WinQueryWindowText(WinWindowFromID(client, 154), sizeof status, status);
  EXPECT_STREQ(status, "2 records");

  // Sorted latest first, the second bookmark heads the list; Enter on it asks the
  // main window to load it.
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(624), MPVOID);
  auto* first = static_cast<RECORDCORE*>(PVOIDFROMMR(WinSendMsg(bookmarks, CM_QUERYRECORD, MPVOID, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER))));
  ASSERT_NE(first, nullptr);
  NOTIFYRECORDENTER enter{bookmarks, TRUE, first};
  WinSendMsg(client, WM_CONTROL, MPFROM2SHORT(151, CN_ENTER), MPFROMP(&enter));
  EXPECT_EQ(loadedUrls, std::vector<std::string>{"http://two.example/"});
  EXPECT_TRUE(boxes.texts().empty());

  // Moved and closed, the list opens again where it was.
  WinSetWindowPos(frame, NULLHANDLE, 100, 120, 500, 300, SWP_MOVE | SWP_SIZE);
  WinSendMsg(client, WM_CLOSE, MPVOID, MPVOID);
  EXPECT_EQ(slot.load(), 0u);
  EXPECT_FALSE(WinIsWindow(hab, frame));
  const HWND again = open(&request);
  ASSERT_NE(again, 0u);
  SWP swp{};
  WinQueryWindowPos(again, &swp);
  EXPECT_EQ(swp.x, 100);
  EXPECT_EQ(swp.y, 120);
  EXPECT_EQ(swp.cx, 500);
  EXPECT_EQ(swp.cy, 300);
  WinSendMsg(WinWindowFromID(again, FID_CLIENT), WM_CLOSE, MPVOID, MPVOID);
}

// Bookmarks dragged from the opened folder onto another folder of the pane, as the
// layer delivers a drop: copied, or moved with Shift; the opened folder itself and
// empty space take nothing; Shift-dragged out to another program they leave.
TEST_F(PellimarWindows, BookmarksDraggedOntoAFolderAreCopiedOrMovedWithShift) {
  testenv::MessageBoxRecorder boxes;
  auto add = Entry(pellimar::AddBookmark);
  auto open = Entry(pellimar::OpenFolderList);
  ASSERT_TRUE(add && open);
  for (const char* dir : {"misc", "news", "work"}) mkdir((books + "/" + dir).c_str(), 0755);
  for (const char* t : {"A", "B", "C"})
    add(main, t, (std::string("http://") + t + ".example/").c_str(), "1997/03/15", "09:00am", books.c_str(), "news");
  add(main, "W", "http://W.example/", "1997/03/15", "09:00am", books.c_str(), "work");
  FolderRequest request = Request();
  const HWND frame = open(&request);
  ASSERT_NE(frame, 0u);
  const HWND client = WinWindowFromID(frame, FID_CLIENT);
  const HWND folders = WinWindowFromID(client, 160), bookmarks = WinWindowFromID(client, 151);
  WinSetWindowPos(frame, NULLHANDLE, 50, 50, 700, 400, SWP_MOVE | SWP_SIZE);
  auto nth = [](HWND box, int n) {
    auto* r = static_cast<RECORDCORE*>(PVOIDFROMMR(WinSendMsg(box, CM_QUERYRECORD, MPVOID, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER))));
    while (r && n-- > 0)
      r = static_cast<RECORDCORE*>(PVOIDFROMMR(WinSendMsg(box, CM_QUERYRECORD, MPFROMP(r), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER))));
    return r;
  };
  auto middleY = [&](int folderRow) {  // of a folder's line, misc 0, news 1, work 2; -1 below them
    RECTL rect{};
    if (folderRow < 0) return LONG(4);
    QUERYRECORDRECT query{sizeof query, nth(folders, folderRow), FALSE, CMA_TEXT};
    WinSendMsg(folders, CM_QUERYRECORDRECT, MPFROMP(&rect), MPFROMP(&query));
    return (rect.yTop + rect.yBottom) / 2;
  };
  auto file = [&](const char* dir) { return testenv::ReadFile(books + "/" + dir + "/bookmarks.txt"); };
  auto line = [](const char* t) {
    return std::string("B\t") + t + "\thttp://" + t + ".example/\t1997/03/15\t09:00am\n";
  };
  const std::string misc = "T\tmisc\n", news = "T\tnews\n", work = "T\twork\n";
  struct Case {
    const char* name;
    std::vector<int> selected;  // bookmark rows selected before the drag
    int from;                   // the row the drag starts on
    bool shift;
    int onto;                   // folder row dropped on; -1 empty space, -2 another program
    std::string misc, news, work;
  } cases[] = {
      {"an unselected bookmark copied", {0}, 1, false, 2, "", news + line("A") + line("B") + line("C"),
       work + line("W") + line("B")},
      {"the selection moved with Shift", {0, 2}, 2, true, 0, misc + line("A") + line("C"), news + line("B"),
       work + line("W") + line("B")},
      {"onto the opened folder", {0}, 0, true, 1, misc + line("A") + line("C"), news + line("B"),
       work + line("W") + line("B")},
      {"onto empty space", {0}, 0, false, -1, misc + line("A") + line("C"), news + line("B"),
       work + line("W") + line("B")},
      {"out to another program with Shift", {0}, 0, true, -2, misc + line("A") + line("C"), news,
       work + line("W") + line("B")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WinSendMsg(client, pellimar::kFolderChangedMessage, MPFROMP(books.c_str()), MPFROMP("news"));
    for (RECORDCORE* r = nth(bookmarks, 0); r; r = static_cast<RECORDCORE*>(PVOIDFROMMR(WinSendMsg(bookmarks, CM_QUERYRECORD, MPFROMP(r), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))))
      WinSendMsg(bookmarks, CM_SETRECORDEMPHASIS, MPFROMP(r), MPFROM2SHORT(FALSE, CRA_SELECTED));
    for (int row : c.selected) WinSendMsg(bookmarks, CM_SETRECORDEMPHASIS, MPFROMP(nth(bookmarks, row)), MPFROM2SHORT(TRUE, CRA_SELECTED));
    PmSetKeyStateHook([&](LONG vk) -> LONG { return vk == VK_SHIFT && c.shift ? 0x8000 : 0; });
    std::string offered;
    PmSetDragHook([&](const PmDragCall& call) -> USHORT {
      offered = call.text;
      if (c.onto == -2) return DO_MOVE;  // taken outside the layer
      return PmDeliverDrag(folders, 20, middleY(c.onto), true);
    });
    CNRDRAGINIT init{bookmarks, nth(bookmarks, c.from), 10, 10, 0, 0};
    WinSendMsg(client, WM_CONTROL, MPFROM2SHORT(151, CN_INITDRAG), MPFROMP(&init));
    PmSetDragHook({});
    PmSetKeyStateHook({});
    EXPECT_FALSE(offered.empty());
    EXPECT_EQ(file("misc"), c.misc);
    EXPECT_EQ(file("news"), c.news);
    EXPECT_EQ(file("work"), c.work);
  }
  EXPECT_TRUE(boxes.texts().empty());
  WinSendMsg(client, WM_CLOSE, MPVOID, MPVOID);
}

TEST_F(PellimarWindows, ANicknameMadeInTheDialogIsFoundAndListed) {
  testenv::MessageBoxRecorder boxes;
  auto create = Entry(pellimar::CreateNickname);
  auto lookUp = Entry(pellimar::LookUpNickname);
  auto list = Entry(pellimar::OpenNicknameList);
  ASSERT_TRUE(create && lookUp && list);
  NicknameRequest request{};
  CopyField(request.logDir, temp.path().c_str());
  CopyField(request.title, "Example");
  CopyField(request.url, "http://example.com/");
  CopyField(request.userId, "me");
  CompanionSlot listSlot{0};
  request.nicknameListSlot = &listSlot;
  std::string url, password;
  Answer([&](HWND d) {
    char text[900] = "";
    WinQueryDlgItemText(d, 522, sizeof text, text);
    url = text;
    WinSetDlgItemText(d, 521, "Ex");
    WinSetDlgItemText(d, 525, "secret");
    WinPostMsg(d, WM_COMMAND, MPFROMSHORT(DID_OK), MPVOID);
  });
  EXPECT_EQ(create(main, &request), 1u);
  EXPECT_EQ(url, "http://example.com/");
  char result[801] = "";
  EXPECT_EQ(lookUp("EX", result, temp.path().c_str()), 1u);
  EXPECT_STREQ(result, "http://example.com/");

  NicknameListRequest listRequest{};
  CopyField(listRequest.logDir, temp.path().c_str());
  listRequest.mainWindow = main;
  listRequest.nicknameListSlot = &listSlot;
  const HWND frame = list(main, &listRequest);
  ASSERT_NE(frame, 0u);
  EXPECT_EQ(listSlot.load(), frame);
  const HWND client = WinWindowFromID(frame, FID_CLIENT);
  CNRINFO info{};
  WinSendMsg(WinWindowFromID(client, 151), CM_QUERYCNRINFO, MPFROMP(&info), MPFROMSHORT(sizeof info));
  EXPECT_EQ(info.cRecords, 1u);
  WinSendMsg(client, WM_CLOSE, MPVOID, MPVOID);
  EXPECT_EQ(listSlot.load(), 0u);
}

}  // namespace
