// The folder and nickname files: any bytes survive a round trip, damaged lines are
// kept, a crash cuts neither an append nor an edit into a mix.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "folder_store.h"
#include "gtest/gtest.h"
#include "nicknames.h"
#include "test_env.h"

namespace pellimar {
namespace {

std::string AllBytes() {
  std::string bytes;
  for (int c = 1; c < 256; ++c) bytes += char(c);
  return bytes;
}

TEST(FolderStore, FieldsOfAnyBytesSurviveTheFile) {
  const std::string cases[] = {"", "plain", "tab\there", "a\x04 b\x06 c", "line\r\nend", "back\\slash\\x41",
                               AllBytes(), "http://example.com/" + std::string(800, 'u'), "\xc3\xa9t\xc3\xa9"};
  Folder folder;
  folder.title = AllBytes();
  for (const std::string& text : cases) folder.bookmarks.push_back({text, text, "1997/03/15", "12:30am"});
  const std::string bytes = FormatFolder(folder);
  // One line per record whatever the texts hold.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), long(1 + std::size(cases)));
  Folder back = ParseFolder(bytes);
  EXPECT_EQ(back.title, folder.title);
  ASSERT_EQ(back.bookmarks.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(back.bookmarks[i].title, cases[i]);
    EXPECT_EQ(back.bookmarks[i].url, cases[i]);
  }
}

TEST(FolderStore, DamagedLinesAreKeptAndCrLfIsRead) {
  const std::string bytes = "T\tNews\r\nB\ta\thttp://a\t03/15\t01:00pm\r\ngarbage \x01\xff\nB\tonly two\n\\x4\nT\tOther\n";
  Folder folder = ParseFolder(bytes);
  EXPECT_EQ(folder.title, "News");
  ASSERT_EQ(folder.bookmarks.size(), 1u);
  EXPECT_EQ(folder.bookmarks[0].url, "http://a");
  EXPECT_EQ(folder.bookmarks[0].time, "01:00pm");
  EXPECT_EQ(folder.otherLines, (std::vector<std::string>{"garbage \x01\xff", "B\tonly two", "\\x4", "T\tOther"}));
  EXPECT_EQ(ParseFolder(FormatFolder(folder)).otherLines, folder.otherLines);
}

// Any bytes read as a folder file give a folder that is written and read back the
// same: nothing read is lost or changed by the next edit.
TEST(FolderStore, AnyBytesSurviveAReadAndRewrite) {
  std::srand(1997);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const size_t length = size_t(std::rand() % 200);
    for (size_t i = 0; i < length; ++i) {
      const char common[] = "TB\\tnrx04F\t\n\r\x04";  // escapes, their letters and the bytes they stand for
      bytes += std::rand() % 2 ? common[std::rand() % (sizeof common - 1)] : char(std::rand() % 256);
    }
    const Folder first = ParseFolder(bytes);
    const Folder second = ParseFolder(FormatFolder(first));
    ASSERT_EQ(second.title, first.title) << round;
    ASSERT_EQ(second.bookmarks.size(), first.bookmarks.size()) << round;
    for (size_t i = 0; i < first.bookmarks.size(); ++i) {
      ASSERT_EQ(second.bookmarks[i].title, first.bookmarks[i].title) << round;
      ASSERT_EQ(second.bookmarks[i].url, first.bookmarks[i].url) << round;
    }
    ASSERT_EQ(second.otherLines, first.otherLines) << round;
  }
}

TEST(FolderStore, CreateAppendEditAndRemove) {
  testenv::TempDir dir;
  std::string error;
  const std::string name = CreateFolder(dir.path(), "My News / 1997", error);
  EXPECT_EQ(name, "MyNews1997");
  EXPECT_EQ(CreateFolder(dir.path(), "My News 1997", error), "MyNews1997.1");
  EXPECT_EQ(CreateFolder(dir.path(), "\x04\x06", error), "folder");
  const std::string path = dir.path() + "/" + name;
  ASSERT_TRUE(AppendBookmark(path, {"One", "http://one/", "1997/03/15", "09:00am"}, error)) << error;
  // A line a crash cut short stays apart from the next bookmark.
  testenv::WriteFile(path + "/bookmarks.txt", testenv::ReadFile(path + "/bookmarks.txt") + "B\tcut");
  ASSERT_TRUE(AppendBookmark(path, {"Two", "http://two/", "03/16", "10:00pm"}, error)) << error;
  Folder folder;
  ASSERT_TRUE(ReadFolder(dir.path(), name, folder, error)) << error;
  EXPECT_EQ(folder.title, "My News / 1997");
  ASSERT_EQ(folder.bookmarks.size(), 2u);
  EXPECT_EQ(folder.bookmarks[1].title, "Two");
  EXPECT_EQ(folder.otherLines, std::vector<std::string>{"B\tcut"});

  ASSERT_TRUE(EditFolder(dir.path(), name, [](Folder& f) { f.bookmarks.erase(f.bookmarks.begin()); return true; }, error));
  ASSERT_TRUE(ReadFolder(dir.path(), name, folder, error));
  ASSERT_EQ(folder.bookmarks.size(), 1u);
  EXPECT_EQ(folder.otherLines, std::vector<std::string>{"B\tcut"});

  std::vector<Folder> folders = ListFolders(dir.path());
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(folders[0].title, "\x04\x06");
  EXPECT_EQ(folders[1].dir, "MyNews1997");

  ASSERT_TRUE(DeleteFolder(dir.path(), name, error));
  EXPECT_FALSE(DeleteFolder(dir.path(), "..", error));
  EXPECT_EQ(ListFolders(dir.path()).size(), 2u);
}

TEST(FolderStore, AFolderGoneOrUnreadableIsAnErrorNotACrash) {
  testenv::TempDir dir;
  std::string error;
  EXPECT_FALSE(AppendBookmark(dir.path() + "/gone", {"t", "u", "", ""}, error));
  EXPECT_NE(error.find("is not there any more"), std::string::npos);
  Folder folder;
  EXPECT_FALSE(ReadFolder(dir.path(), "gone", folder, error));
  if (geteuid() != 0) {  // root reads anything
    const std::string name = CreateFolder(dir.path(), "locked", error);
    chmod((dir.path() + "/" + name + "/bookmarks.txt").c_str(), 0);
    EXPECT_FALSE(ReadFolder(dir.path(), name, folder, error));
    EXPECT_FALSE(EditFolder(dir.path(), name, [](Folder&) { return true; }, error));
  }
}

// Killed at each step of an edit, the folder file holds the old bookmarks or the
// new ones, never a mix or nothing.
TEST(FolderStore, AnEditKilledAtAnyMomentLeavesOldOrNew) {
  testenv::TempDir dir;
  std::string error;
  const std::string name = CreateFolder(dir.path(), "Kill", error);
  const std::string path = dir.path() + "/" + name;
  for (int i = 0; i < 50; ++i) AppendBookmark(path, {"old " + std::to_string(i), "http://old/", "", ""}, error);
  const std::string oldBytes = testenv::ReadFile(path + "/bookmarks.txt");
  auto edit = [&] {
    std::string e;
    EditFolder(dir.path(), name, [](Folder& f) {
      for (Bookmark& b : f.bookmarks) b.title = "new";
      return true;
    }, e);
  };
  std::vector<std::string> killedStates;
  std::string newBytes;
  for (int killAt = 1; killAt < 20; ++killAt) {
    testenv::WriteFile(path + "/bookmarks.txt", oldBytes);
    int passed = testenv::RunKilledAtCrashPoint(killAt, edit);
    const std::string bytes = testenv::ReadFile(path + "/bookmarks.txt");
    if (passed >= 0) {  // ran to its end: every step was tried
      newBytes = bytes;
      break;
    }
    killedStates.push_back(bytes);
  }
  EXPECT_GE(killedStates.size(), 2u);  // the edit has steps to be killed at
  ASSERT_EQ(ParseFolder(newBytes).bookmarks.size(), 50u);
  EXPECT_EQ(ParseFolder(newBytes).bookmarks.back().title, "new");
  for (size_t i = 0; i < killedStates.size(); ++i)
    EXPECT_TRUE(killedStates[i] == oldBytes || killedStates[i] == newBytes) << "killed at step " << i + 1;
}

TEST(Nicknames, StoredFoundWithoutCaseAndKeptPrivate) {
  testenv::TempDir dir;
  std::string error;
  ASSERT_TRUE(StoreNickname(dir.path(), {"News", "http://news/", "The news", "me", "secret\tpw"}, error));
  ASSERT_TRUE(StoreNickname(dir.path(), {"web", "http://web/", "", "", ""}, error));
  ASSERT_TRUE(StoreNickname(dir.path(), {"NEWS", "http://news2/", "", "", ""}, error));  // replaces
  EXPECT_FALSE(StoreNickname(dir.path(), {"two words", "http://x/", "", "", ""}, error));
  NicknameFile file;
  ASSERT_TRUE(ReadNicknames(dir.path(), file, error));
  ASSERT_EQ(file.nicknames.size(), 2u);
  ASSERT_NE(FindNickname(file, "news"), nullptr);
  EXPECT_EQ(FindNickname(file, "news")->url, "http://news2/");
  struct stat st;
  ASSERT_EQ(stat((dir.path() + "/nicknames.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_TRUE(RemoveNickname(dir.path(), "WEB", error));
  ASSERT_TRUE(ReadNicknames(dir.path(), file, error));
  EXPECT_EQ(file.nicknames.size(), 1u);
}

}  // namespace
}  // namespace pellimar
