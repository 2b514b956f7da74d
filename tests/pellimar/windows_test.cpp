// PELLIMAR's windows driven as a user would, through the entries the program calls:
// the folder chooser, the folder list window with its slot and its request to open
// a bookmark, the nickname dialog and list, and the list windows' status field.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "companion_loader.h"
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
