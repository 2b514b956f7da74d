// The running program with a stand-in browser, driven with pmctl: a page bookmarked
// with command 203 through the folder chooser lands in the folder's file and in the
// open folder list, which opens it back into the browser; a nickname made in the
// nickname list loads its address from the "Load a new URL" dialog; the "ci"
// start-up shows the folder command window, records nothing and ends with it.
// With LUMIVANE_SCREENSHOT_DIR set, the pictures of the folder list, the folder
// chooser and the nickname list are saved there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "e2e_program_test.h"

namespace {

const char kChooser[] = "title:Choose a bookmark folder";
const char kFolders[] = "title:Bookmark Folders/32776";
const char kNicknames[] = "title:Nicknames/32776";

class BooksProgramTest : public e2e::ProgramTest {
 protected:
  BooksProgramTest() : ProgramTest({"pellimar.so", "tavrile.so"}) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
    mkdir((dir + "/books").c_str(), 0755);
    mkdir((dir + "/books/news").c_str(), 0755);
  }
};

TEST_F(BooksProgramTest, ABookmarkedPageGoesIntoItsFolderAndBackIntoTheBrowserAndANicknameLoads) {
  ASSERT_NO_FATAL_FAILURE(StartBrowserAndProgram());
  Visit("Bookmark me & <keep>", "/b");
  const std::string url = server.Url("/b");
  ASSERT_TRUE(testenv::Eventually([&] { return testenv::ReadFile(dir + "/log/MAINLOG.FIL").find(url) != std::string::npos; }));

  // Command 204: the folder list, with the one folder.
  ASSERT_EQ(Pmctl({"command", e2e::kMainClient, "204"}).status, 0);
  ASSERT_EQ(Pmctl({"wait", "title:Bookmark Folders", "--timeout", "30"}).status, 0);
  EXPECT_TRUE(testenv::Eventually([&] { return Pmctl({"records", std::string(kFolders) + "/160"}).out.find("news") != std::string::npos; }));

  // Command 203: the chooser names the page; the folder is typed and OK pressed.
  ASSERT_EQ(Pmctl({"command", e2e::kMainClient, "203"}).status, 0);
  ASSERT_EQ(Pmctl({"wait", kChooser, "--timeout", "30"}).status, 0);
  EXPECT_NE(Pmctl({"text", std::string(kChooser) + "/501"}).out.find("Bookmark me & <keep> | " + url), std::string::npos);
  ASSERT_EQ(Pmctl({"settext", std::string(kChooser) + "/503", "news"}).status, 0);
  Picture(kChooser, "folder_chooser.png");
  ASSERT_EQ(Pmctl({"press", std::string(kChooser) + "/1"}).status, 0);
  const std::string line = "B\tBookmark me & <keep>\t" + url + "\t";
  ASSERT_TRUE(testenv::Eventually([&] { return testenv::ReadFile(dir + "/books/news/bookmarks.txt").find(line) != std::string::npos; }))
      << testenv::ReadFile(dir + "/books/news/bookmarks.txt");
  // The open list shows it in the folder it opened.
  const std::string bookmarks = std::string(kFolders) + "/151";
  ASSERT_TRUE(testenv::Eventually([&] { return Pmctl({"records", bookmarks}).out.find(url) != std::string::npos; }))
      << Pmctl({"records", bookmarks}).out;
  Picture("title:Bookmark Folders", "folder_list.png");

  // The browser goes elsewhere; Enter on the bookmark brings the page back.
  Visit("Elsewhere", "/elsewhere");
  ASSERT_EQ(Pmctl({"key", bookmarks, "enter"}).status, 0);
  EXPECT_TRUE(testenv::Eventually([&] { return BrowserUrl() == url + "\n"; })) << BrowserUrl();

  // Command 251: a nickname made in the list's dialog ...
  ASSERT_EQ(Pmctl({"command", e2e::kMainClient, "251"}).status, 0);
  ASSERT_EQ(Pmctl({"wait", "title:Nicknames", "--timeout", "30"}).status, 0);
  ASSERT_EQ(Pmctl({"command", kNicknames, "712"}).status, 0);
  ASSERT_EQ(Pmctl({"wait", "title:Nickname", "--timeout", "30"}).status, 0);
  server.Route("/nick", e2e::TitledPage("Nicknamed"));
  ASSERT_EQ(Pmctl({"settext", "title:Nickname/521", "bm"}).status, 0);
  ASSERT_EQ(Pmctl({"settext", "title:Nickname/522", server.Url("/nick")}).status, 0);
  ASSERT_EQ(Pmctl({"press", "title:Nickname/1"}).status, 0);
  ASSERT_TRUE(testenv::Eventually([&] { return Pmctl({"records", std::string(kNicknames) + "/151"}).out.find("bm") != std::string::npos; }));
  Picture("title:Nicknames", "nickname_list.png");
  // ... is looked up, in capitals, by the "Load a new URL" dialog.
  ASSERT_EQ(Pmctl({"command", e2e::kMainClient, "207"}).status, 0);
  ASSERT_EQ(Pmctl({"wait", "title:Load a new URL", "--timeout", "30"}).status, 0);
  ASSERT_EQ(Pmctl({"settext", "title:Load a new URL/342", "BM"}).status, 0);
  ASSERT_EQ(Pmctl({"key", "title:Load a new URL/342", "enter"}).status, 0);
  EXPECT_TRUE(testenv::Eventually([&] { return BrowserUrl() == server.Url("/nick") + "\n"; })) << BrowserUrl();
}

TEST_F(BooksProgramTest, TheCiStartShowsTheFolderCommandWindowAndRecordsNothing) {
  ASSERT_NO_FATAL_FAILURE(StartBrowser());
  // This start shows no main window: the folder command window only.
  testenv::Background ci(dir + "/lumivane", {"/ci", "news"}, dir);
  ASSERT_EQ(Pmctl({"wait", "title:Lumivane Bookmark Folders", "--timeout", "30"}).status, 0);
  Visit("Not recorded", "/ci");
  // The window closed, the program ends with it; the page shown meanwhile is in no log.
  ASSERT_EQ(Pmctl({"command", "title:Lumivane Bookmark Folders/32776", "607"}).status, 0);
  EXPECT_EQ(ci.WaitForExit(30), 0);
  EXPECT_EQ(testenv::ReadFile(dir + "/log/MAINLOG.FIL").find("Not recorded"), std::string::npos);
}

}  // namespace
