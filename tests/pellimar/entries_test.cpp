// PELLIMAR's entries as the program reaches them, by number through the loader:
// the results the program relies on.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "companion_loader.h"
#include "gtest/gtest.h"
#include "pmwin.h"
#include "test_env.h"
#include "win_test_util.h"

namespace {

class PellimarEntries : public wintest::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    SetCompanionDirectory(std::getenv("LUMIVANE_DIST_DIR"));
  }
  template <typename F>
  F* Entry(const CompanionEntry<F>& entry) {
    F* function = FindCompanionEntry(entry, HWND_DESKTOP);
    EXPECT_NE(function, nullptr) << entry.name;
    return function;
  }
};

TEST_F(PellimarEntries, AddBookmarkAddsToTheNamedFolderOrSaysWhy) {
  testenv::MessageBoxRecorder boxes;
  auto init = Entry(pellimar::InitBookmarkFolder);
  auto add = Entry(pellimar::AddBookmark);
  ASSERT_TRUE(init && add);
  const std::string books = temp.path();
  ASSERT_EQ(mkdir((books + "/news").c_str(), 0755), 0);
  EXPECT_EQ(init((books + "/news").c_str(), "News \x04 of the day"), 1u);
  EXPECT_EQ(init((books + "/missing").c_str(), "x"), 0u);

  const std::string longUrl = "http://example.com/" + std::string(781, 'a');
  struct Case {
    const char* folder;
    std::string url;
    ULONG result;
    const char* box;  // the start of the message, "" for none
  } cases[] = {
      {"news", "http://a.example/", 1, ""},
      {"news", longUrl, 1, ""},
      {"gone", "http://b.example/", 0, "The bookmark folder "},
      {"../news", "http://c.example/", 0, "There is no bookmark folder ../news."},
      {"", "http://d.example/", 0, "There is no bookmark folder ."},
  };
  for (const Case& c : cases) {
    size_t before = boxes.boxes().size();
    EXPECT_EQ(add(HWND_DESKTOP, "Title\x06 \xc3\xa9", c.url.c_str(), "1997/03/15", "12:30am", books.c_str(), c.folder),
              c.result)
        << c.folder;
    if (*c.box) {
      ASSERT_EQ(boxes.boxes().size(), before + 1) << c.folder;
      EXPECT_EQ(boxes.boxes().back().text.rfind(c.box, 0), 0u) << boxes.boxes().back().text;
      EXPECT_EQ(boxes.boxes().back().style, ULONG(MB_OK | MB_ERROR));
    } else {
      EXPECT_EQ(boxes.boxes().size(), before) << c.folder;
    }
  }
  const std::string file = testenv::ReadFile(books + "/news/bookmarks.txt");
  EXPECT_EQ(file, "T\tNews \\x04 of the day\n"
                  "B\tTitle\\x06 \xc3\xa9\thttp://a.example/\t1997/03/15\t12:30am\n"
                  "B\tTitle\\x06 \xc3\xa9\t" + longUrl + "\t1997/03/15\t12:30am\n");
}

TEST_F(PellimarEntries, LookUpNicknameIgnoresCaseAndBlanks) {
  testenv::WriteFile(temp.file("nicknames.txt"), "N\tNews\thttp://news.example/\t\t\t\nN\tweb\thttp://web/\t\t\t\n");
  auto lookUp = Entry(pellimar::LookUpNickname);
  ASSERT_TRUE(lookUp);
  struct Case {
    const char* text;
    ULONG result;
    const char* url;
  } cases[] = {
      {"news", 1, "http://news.example/"}, {"  NEWS \t", 1, "http://news.example/"}, {"Web", 1, "http://web/"},
      {"new", 0, ""}, {"news web", 0, ""}, {"", 0, ""},
  };
  for (const Case& c : cases) {
    char result[801] = "";
    EXPECT_EQ(lookUp(c.text, result, temp.path().c_str()), c.result) << c.text;
    EXPECT_STREQ(result, c.url) << c.text;
  }
  char result[801] = "";
  EXPECT_EQ(lookUp("news", result, (temp.path() + "/none").c_str()), 0u);  // no nickname file yet
}

TEST_F(PellimarEntries, DateTimeKeyGrowsWithTheDateAndTime) {
  auto key = Entry(pellimar::DateTimeKey);
  ASSERT_TRUE(key);
  // Each row is later than the one above it.
  const char* rows[][2] = {
      {"", ""},
      {"03/15", "12:00am"},
      {"03/15", "12:30am"},
      {"03/15", "11:00am"},
      {"03/15", "11:59am"},
      {"03/15", "12:00pm"},
      {"03/15", "12:30pm"},
      {"03/15", "01:00pm"},
      {"03/15", "11:59pm"},
      {"03/16", "12:00am"},
      {"12/31", "11:59pm"},
      {"1996/12/31", "11:59pm"},
      {"1997/01/01", "12:00am"},
      {"1997/01/01", "12:01am"},
      {"1997/03/15", "09:00am"},
      {"1997/12/31", "11:59pm"},
      {"2026/12/17", "04:41am"},
  };
  for (size_t i = 1; i < std::size(rows); ++i)
    EXPECT_LT(key(rows[i - 1][0], rows[i - 1][1]), key(rows[i][0], rows[i][1])) << rows[i][0] << " " << rows[i][1];
  EXPECT_EQ(key("1997/03/15", "09:00am"), key("1997/03/15", "09:00AM"));
  for (const char* bad : {"13/45", "garbage", "1997/3", "99:99xx", "\xff\x04"}) key(bad, bad);  // no crash
  EXPECT_EQ(key(nullptr, nullptr), key("", ""));
}

TEST_F(PellimarEntries, CopyToClipboardPutsTheTextThere) {
  auto copy = Entry(pellimar::CopyToClipboard);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy(HWND_DESKTOP, "http://example.com/a b"), 1u);
  ASSERT_TRUE(WinOpenClipbrd(hab));
  auto text = reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "http://example.com/a b");
  WinCloseClipbrd(hab);
}

TEST_F(PellimarEntries, ChooseSaveFileGivesTheChosenFile) {
  auto choose = Entry(pellimar::ChooseSaveFile);
  ASSERT_TRUE(choose);
  std::string answer;
  PmSetFileDlgHook([&](PFILEDLG dialog) {
    EXPECT_TRUE(dialog->fl & FDS_SAVEAS_DIALOG);
    EXPECT_STREQ(dialog->szFullFile, "/tmp/start.txt");
    if (answer.empty()) {
      dialog->lReturn = DID_CANCEL;
    } else {
      std::strcpy(dialog->szFullFile, answer.c_str());
      dialog->lReturn = DID_OK;
    }
    return TRUE;
  });
  char path[251] = "/tmp/start.txt";
  EXPECT_EQ(choose(HWND_DESKTOP, path), 0u);
  EXPECT_STREQ(path, "/tmp/start.txt");
  answer = temp.file("saved.txt");
  EXPECT_EQ(choose(HWND_DESKTOP, path), 1u);
  EXPECT_EQ(std::string(path), answer);
  testenv::MessageBoxRecorder boxes;
  std::strcpy(path, "/tmp/start.txt");
  answer = "/tmp/" + std::string(260, 'x').substr(0, 250);
  EXPECT_EQ(choose(HWND_DESKTOP, path), 0u);  // 255 characters do not fit
  EXPECT_EQ(boxes.boxes().size(), 1u);
  PmSetFileDlgHook(nullptr);
}

}  // namespace
