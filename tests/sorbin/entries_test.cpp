// SORBIN's entries and PELLIMAR's agent entry as the program reaches them: the
// start-up check, clearing a selection, the CacheUp list entry, a CacheUp window
// run against nginx, and an agent made of a list window's selected records.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "companion_loader.h"
#include "gtest/gtest.h"
#include "pmwin.h"
#include "test_env.h"
#include "test_servers.h"
#include "url_record.h"
#include "win_test_util.h"

namespace {

class SorbinEntries : public wintest::WinTest {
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
  // A list container of pages; `selected` of them selected.
  HWND PageList(int pages, int selected) {
    HWND container = Track(WinCreateWindow(HWND_DESKTOP, WC_CONTAINER, "", CCS_EXTENDSEL, 0, 0, 200, 200, 0,
                                           HWND_TOP, 151, nullptr, nullptr));
    for (int i = 0; i < pages; ++i) {
      auto* record = static_cast<UrlRecord*>(PVOIDFROMMR(WinSendMsg(
          container, CM_ALLOCRECORD, MPFROMLONG(sizeof(UrlRecord) - sizeof(RECORDCORE)), MPFROMLONG(1))));
      std::snprintf(record->texts.title, sizeof record->texts.title, "Page %d", i + 1);
      std::snprintf(record->texts.url, sizeof record->texts.url, "http://site%d.example/", i + 1);
      RECORDINSERT insert{sizeof insert, reinterpret_cast<PRECORDCORE>(CMA_END), nullptr, TRUE, CMZ_TOP, 1};
      WinSendMsg(container, CM_INSERTRECORD, MPFROMP(&record->core), MPFROMP(&insert));
      if (i < selected)
        WinSendMsg(container, CM_SETRECORDEMPHASIS, MPFROMP(&record->core), MPFROM2SHORT(TRUE, CRA_SELECTED));
    }
    return container;
  }
  static bool AnySelected(HWND container) {
    auto* record = static_cast<PRECORDCORE>(PVOIDFROMMR(
        WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMSHORT(CRA_SELECTED))));
    return record && record != reinterpret_cast<PRECORDCORE>(-1);
  }
};

TEST_F(SorbinEntries, CheckAgentArgumentAcceptsOnlyAnExistingSoundAgent) {
  auto check = Entry(sorbin::CheckAgentArgument);
  ASSERT_TRUE(check);
  testenv::WriteFile(temp.file("news.agent"), "Lumivane agent 1\nurl=http://news.example/\n");
  testenv::WriteFile(temp.file("broken.agent"), "garbage\n");
  testenv::WriteFile(temp.path() + "/../outside.agent", "Lumivane agent 1\nurl=http://x/\n");
  const struct {
    const char* argument;
    ULONG result;
  } cases[] = {{"news", 1}, {"NEWS", 0}, {"broken", 0}, {"missing", 0}, {"", 0}, {"../outside", 0}};
  for (const auto& c : cases) EXPECT_EQ(check(c.argument, temp.path().c_str()), c.result) << c.argument;
  std::remove((temp.path() + "/../outside.agent").c_str());
}

TEST_F(SorbinEntries, ClearSelectionLeavesNoRecordSelectedAndCacheUpEntriesAreWritten) {
  auto clear = Entry(sorbin::ClearSelection);
  auto write = Entry(sorbin::WriteCacheUpEntry);
  ASSERT_TRUE(clear && write);
  HWND container = PageList(4, 3);
  ASSERT_TRUE(AnySelected(container));
  EXPECT_EQ(clear(container), 1u);
  EXPECT_FALSE(AnySelected(container));

  std::FILE* list = std::fopen(temp.file("list").c_str(), "w");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(write(list, "A\tpage", "http://a.example/", "", "", 0), 1u);
  EXPECT_EQ(write(list, "no address", "", "", "", 0), 0u);
  std::fclose(list);
  EXPECT_EQ(testenv::ReadFile(temp.file("list")), "Lumivane CacheUp 1\nA page\thttp://a.example/\t\t\n");
}

TEST_F(SorbinEntries, CacheUpWindowSavesTheListedPagesAndClearsItsSlotWhenClosed) {
  testnet::TestCertificates certificates;
  std::string error;
  ASSERT_TRUE(testnet::MakeTestCertificates(temp.path(), &certificates, &error)) << error;
  testnet::Nginx nginx(temp.path(), certificates);
  ASSERT_TRUE(nginx.ok()) << nginx.error();
  const std::string site = "http://localhost:" + std::to_string(nginx.port());
  testenv::WriteFile(temp.path() + "/nginx/www/pack.zip", "PK");
  std::FILE* list = std::fopen(temp.file("cacheup.lst").c_str(), "w");
  auto write = Entry(sorbin::WriteCacheUpEntry);
  auto start = Entry(sorbin::StartCacheUp);
  ASSERT_TRUE(list && write && start);
  for (const char* path : {"/page.html", "/absolute", "/missing.html", "/pack.zip"})
    write(list, "title", (site + path).c_str(), "", "", 0);
  std::fclose(list);

  CompanionSlot slot{0};
  AgentRequest request{};
  request.slot = &slot;
  const std::string cache = temp.path() + "/cache";
  CopyField(request.agentDir, cache.c_str());
  CopyField(request.title, "Lumivane CacheUp of URLs");
  CopyField(request.url, temp.file("cacheup.lst").c_str());
  HWND frame = start(&request);
  ASSERT_NE(frame, 0u);
  EXPECT_EQ(slot.load(), frame);
  const std::string host = cache + "/localhost_" + std::to_string(nginx.port());
  ASSERT_TRUE(PumpUntil([&] {
    char text[100] = "";
    WinQueryWindowText(WinWindowFromID(WinWindowFromID(frame, FID_CLIENT), 11), sizeof text, text);
    return std::string(text) == "Close";  // the run has ended
  }));
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(cache)) files += entry.is_regular_file();
  EXPECT_EQ(files, 2u);  // neither the 404 nor the zip
  EXPECT_EQ(testenv::ReadFile(host + "/page.html"), "<html><title>Page</title></html>\n");
  EXPECT_EQ(testenv::ReadFile(host + "/absolute"), testenv::ReadFile(host + "/page.html"));  // after its redirect
  WinSendMsg(WinWindowFromID(frame, FID_CLIENT), WM_CLOSE, MPVOID, MPVOID);
  EXPECT_EQ(slot.load(), 0u);
}

TEST_F(SorbinEntries, CreateAgentFromListMakesOneAgentOfTheSelectedRecordsAndShowsIt) {
  testenv::MessageBoxRecorder boxes;
  auto create = Entry(pellimar::CreateAgentFromList);
  ASSERT_TRUE(create);
  CompanionSlot slot{0};
  AgentRequest request{};
  request.slot = &slot;
  CopyField(request.programDir, std::getenv("LUMIVANE_DIST_DIR"));  // where SORBIN is
  CopyField(request.agentDir, temp.path().c_str());
  CopyField(request.cacheDir, temp.path().c_str());
  EXPECT_EQ(create(HWND_DESKTOP, PageList(3, 0), &request), 0u);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "No URL is currently selected.");

  for (int round = 0; round < 2; ++round) EXPECT_EQ(create(HWND_DESKTOP, PageList(3, 2), &request), 1u);
  EXPECT_EQ(testenv::ReadFile(temp.file("Page 1.agent")),
            "Lumivane agent 1\nurl=http://site1.example/ http://site2.example/\ndepth=1\nsamesite=1\nimages=0\n");
  EXPECT_NE(testenv::ReadFile(temp.file("Page 1 2.agent")), "");  // a second one gets a name of its own
  HWND window = slot.load();
  ASSERT_NE(window, 0u);
  WinSendMsg(WinWindowFromID(window, FID_CLIENT), WM_CLOSE, MPVOID, MPVOID);
  EXPECT_EQ(slot.load(), 0u);
}

}  // namespace
