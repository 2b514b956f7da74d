// Entries reached by number: a present entry is called through the table's type;
// a missing library or entry is a message box naming the library, never a crash.
#include <string>

#include "companion_loader.h"
#include "gtest/gtest.h"
#include "test_env.h"

namespace {

TEST(CompanionLoader, EntryFoundByNumberAndCalledWithTheTablesType) {
  testenv::MessageBoxRecorder boxes;
  SetCompanionDirectory(FAKE_COMPANION_DIR);
  auto search = FindCompanionEntry(doventa::SearchLogs, HWND_DESKTOP);
  ASSERT_NE(search, nullptr);
  SearchRequest request{};
  EXPECT_EQ(search(&request), 7u);
  EXPECT_EQ(std::string(request.resultPath), "searched");
  EXPECT_TRUE(boxes.texts().empty());
}

TEST(CompanionLoader, MissingLibraryOrEntryIsSaidAndGivesNoFunction) {
  testenv::TempDir dir;
  const std::string fake = FAKE_COMPANION_DIR;
  struct Case {
    std::string directory;
    bool (*found)();
    std::string text;
  } cases[] = {
      {dir.path(), [] { return FindCompanionEntry(sorbin::OpenAgentWindow, HWND_DESKTOP) != nullptr; },
       "Lumivane could not load the library SORBIN (" + dir.path() + "/sorbin.so)."},
      {fake, [] { return FindCompanionEntry(pellimar::AddBookmark, HWND_DESKTOP) != nullptr; },
       "Lumivane could not load the library PELLIMAR (" + fake + "/pellimar.so)."},
      {fake, [] { return QueryCompanionEntry(Companion::Doventa, 2, HWND_DESKTOP) != nullptr; },
       "The library DOVENTA (" + fake + "/doventa.so) has no entry 2."},
  };
  for (const Case& c : cases) {
    testenv::MessageBoxRecorder boxes;
    SetCompanionDirectory(c.directory);
    EXPECT_FALSE(c.found()) << c.text;
    ASSERT_EQ(boxes.boxes().size(), 1u) << c.text;
    EXPECT_EQ(boxes.boxes()[0].text, c.text);
    EXPECT_EQ(boxes.boxes()[0].style, ULONG(MB_OK | MB_ERROR));
  }
}

}  // namespace
