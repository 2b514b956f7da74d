// The jump list and log windows on the offscreen platform: titles, columns, sort
// orders and their check marks, loading and pruning, adding recorded pages, find,
// Save as, the popup menu's items and the CacheUp refusals.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "list_fixture.h"
#include "list_settings.h"
#include "pmdrg.h"
#include "test_env.h"

namespace listtest {
namespace {

using testenv::ReadFile;
using testenv::WriteFile;

// Pictures go to build/screenshots for people to look at.
std::string PicturePath(const std::string& file) {
  const char* dist = std::getenv("LUMIVANE_DIST_DIR");
  std::filesystem::path dir = dist ? std::filesystem::path(dist) / ".." / "screenshots" : "screenshots";
  std::filesystem::create_directories(dir);
  return (std::filesystem::weakly_canonical(dir) / file).string();
}


TEST(ListWindowTitle, NamesTheFileOrTheSearch) {
  const struct {
    const char* path;
    const char* title;
  } rows[] = {{"/x/log/MAR1997.LOG", "Lumivane Log File [MAR1997.LOG]"},
              {"MAR1997.LOG", "Lumivane Log File [MAR1997.LOG]"},
              {"/x/log/$$$tmp$$.003", "Lumivane Archive Search Results"}};
  for (const auto& row : rows) {
    char title[128];
    LogWindowTitle(row.path, title, sizeof title);
    EXPECT_STREQ(title, row.title) << row.path;
  }
  char title[128];
  LogWindowTitle(("/" + std::string(200, 'n')).c_str(), title, sizeof title);
  EXPECT_EQ(std::string(title).size(), 100u);
}

TEST(ListSplitBar, StoredAbove70OrHalfTheWidthAtLeast100) {
  const struct {
    LONG stored, width, position;
  } rows[] = {{15, 300, 150}, {15, 150, 100}, {50, 300, 150}, {70, 300, 150}, {80, 300, 80}, {15, 201, 100}};
  for (const auto& row : rows) EXPECT_EQ(SplitPosition(row.stored, row.width), row.position) << row.stored << " " << row.width;
}

using ListWindowTest = ListWindowFixture;

TEST_F(ListWindowTest, SortOrdersCheckTheirSubmenuAndItem) {
  WriteFile(program.log("MAR1997.LOG"), Lines(1, 3));
  const HWND frame = OpenLog(program.log("MAR1997.LOG"));
  const USHORT submenus[8] = {371, 372, 373, 374, 371, 372, 373, 374};
  for (USHORT order = 0; order < 8; ++order) {
    Command(frame, static_cast<USHORT>(375 + order));
    EXPECT_EQ(JumpSort.load(), order);
    for (USHORT id = 371; id <= 382; ++id) {
      const bool on = id == submenus[order] || id == 375 + order;
      EXPECT_EQ(Checked(frame, id) != 0, on) << "order " << order << " item " << id;
    }
  }
}

TEST_F(ListWindowTest, TitlesSortWithoutRegardToCaseAndDescendingReverses) {
  WriteFile(program.log("MAR1997.LOG"),
            Line("beta", "http://b/") + Line("Alpha", "http://a/") + Line("BETA", "http://c/") + Line("gamma", "http://d/"));
  const HWND frame = OpenLog(program.log("MAR1997.LOG"));
  Command(frame, 376);
  std::vector<std::string> up = Titles(frame);
  ASSERT_EQ(up.size(), 4u);
  EXPECT_EQ(up[0], "Alpha");
  EXPECT_TRUE((up[1] == "beta" && up[2] == "BETA") || (up[1] == "BETA" && up[2] == "beta"));
  EXPECT_EQ(up[3], "gamma");
  Command(frame, 380);
  std::vector<std::string> down = Titles(frame);
  EXPECT_EQ(down.front(), "gamma");
  EXPECT_EQ(down.back(), "Alpha");
  // The first record of the order is the one selected.
  EXPECT_TRUE(Records(frame)[0]->core.flRecordAttr & CRA_SELECTED);
}

// A window opened in a title order gets its records in that order straight from
// the load; what it shows must be exactly what sorting the file's order shows:
// equal titles (of any case) in file order, long shared beginnings, a title that
// begins another, bytes above 127, malformed lines and a line longer than a piece;
// and enough titles that share more than their first 32 bytes to be sorted in
// bulk.
TEST_F(ListWindowTest, ALogOpenedInATitleOrderShowsWhatSortingItShows) {
  std::string text;
  const char* titles[] = {"Weather News Forum", "weather news forum", "Weather News", "Weather News Forum!",
                          "WEATHER NEWS FORUM", "\xe9t\xe9 Weather", "Weather", "", "Weather News Forum", "Zoo"};
  int i = 0;
  for (const char* title : titles) {
    text += Line(title, "http://example.com/" + std::to_string(++i));
    if (i == 3) text += "no separator here\r\n";
  }
  text += Line(std::string(1100, 'w'), "http://example.com/long") + Line("weather", "http://example.com/last");
  const char* endings[] = {"news", "News!", "forum", "", "NEWS", "maps - 12", "maps - 2"};
  for (int k = 0; k < 150; ++k) {
    const std::string shared = k % 2 ? "A long shared beginning of forty bytes: " : "a LONG shared beginning of forty BYTES: ";
    text += Line(shared + endings[k % 7] + std::string(k % 3, 'z'), "http://example.com/bulk" + std::to_string(k));
  }
  WriteFile(program.log("MAR1997.LOG"), text);
  struct Shown {
    std::vector<ULONG> numbers;
    std::vector<std::string> texts;  // the four texts of each record, every byte
  };
  auto shown = [](HWND frame) {
    Shown s;
    for (UrlRecord* r : Records(frame)) {
      s.numbers.push_back(r->number);
      s.texts.emplace_back(reinterpret_cast<const char*>(&r->texts), sizeof r->texts);
    }
    return s;
  };
  JumpSort = 0;
  const Shown fileOrder = shown(OpenLog(program.log("MAR1997.LOG")));
  ASSERT_EQ(fileOrder.numbers.size(), 162u);  // the long line's first piece has no separator
  // Each record holds exactly what the line parser makes of its line.
  for (size_t k = 0; k < 3; ++k) {
    std::string line = Line(titles[k], "http://example.com/" + std::to_string(k + 1));
    UrlTexts parsed;
    ParseLogLine(line.data(), &parsed);
    EXPECT_EQ(fileOrder.texts[k], std::string(reinterpret_cast<const char*>(&parsed), sizeof parsed)) << k;
  }
  // The load itself puts the records in the sort's order, equal titles in file
  // order, so that sorting them after finds them in place.
  const HWND loaded = OpenLog(program.log("MAR1997.LOG"));
  for (const bool down : {false, true}) {
    std::vector<std::pair<std::string, ULONG>> expected;
    for (UrlRecord* r : Records(loaded)) expected.emplace_back(r->texts.title, r->number);
    const auto folded = [](std::string text) {
      for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      return text;
    };
    std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
      return down ? folded(b.first) < folded(a.first) : folded(a.first) < folded(b.first);
    });
    ClearList(Container(loaded));
    ASSERT_EQ(LoadRecords(Container(loaded), program.log("MAR1997.LOG").c_str(), down ? 5 : 1), 162u);
    std::vector<std::pair<std::string, ULONG>> got;
    for (UrlRecord* r : Records(loaded)) got.emplace_back(r->texts.title, r->number);
    EXPECT_EQ(got, expected) << (down ? "Z to A" : "A to Z");
    ClearList(Container(loaded));
    LoadRecords(Container(loaded), program.log("MAR1997.LOG").c_str(), 0);
  }
  for (const auto& [order, command] : {std::pair<SHORT, USHORT>{1, 376}, {5, 380}}) {
    JumpSort = 0;
    const HWND sortedAfter = OpenLog(program.log("MAR1997.LOG"));
    Command(sortedAfter, command);
    JumpSort = order;
    const HWND sortedAtLoad = OpenLog(program.log("MAR1997.LOG"));
    const Shown expected = shown(sortedAfter), got = shown(sortedAtLoad);
    EXPECT_EQ(got.numbers, expected.numbers) << "order " << order;
    EXPECT_EQ(got.texts, expected.texts) << "order " << order;
    EXPECT_TRUE(Records(sortedAtLoad)[0]->core.flRecordAttr & CRA_SELECTED);
  }
}

TEST_F(ListWindowTest, DatesSortByDateAndTime) {
  WriteFile(program.log("MAR1997.LOG"), Line("late", "http://a/", "1997/03/01", "11:00am") +
                                             Line("early", "http://b/", "1997/03/01", "12:30am") +
                                             Line("old", "http://c/", "11/23", "09:00pm") +
                                             Line("next", "http://d/", "1997/03/02", "01:00am"));
  const HWND frame = OpenLog(program.log("MAR1997.LOG"));
  Command(frame, 382);  // ascending
  EXPECT_EQ(Titles(frame), (std::vector<std::string>{"old", "early", "late", "next"}));
  Command(frame, 378);
  EXPECT_EQ(Titles(frame), (std::vector<std::string>{"next", "late", "early", "old"}));
}

TEST_F(ListWindowTest, ViewChangesOnlyTheWindowItWasChosenIn) {
  WriteFile(program.log("MAR1997.LOG"), Lines(1, 2));
  WriteFile(program.log("APR1997.LOG"), Lines(3, 4));
  const HWND one = OpenLog(program.log("MAR1997.LOG"));
  const HWND two = OpenLog(program.log("APR1997.LOG"));
  Command(one, 402);
  EXPECT_EQ(JumpView.load(), 1);
  EXPECT_TRUE(Checked(one, 402));
  EXPECT_FALSE(Checked(two, 402));
  EXPECT_TRUE(Checked(two, 401));
  auto fourth = [](HWND frame) {
    PFIELDINFO f = static_cast<PFIELDINFO>(PVOIDFROMMR(
        WinSendMsg(Container(frame), CM_QUERYDETAILFIELDINFO, MPVOID, MPFROMSHORT(CMA_FIRST))));
    for (int i = 0; i < 3 && f; ++i)
      f = static_cast<PFIELDINFO>(PVOIDFROMMR(WinSendMsg(Container(frame), CM_QUERYDETAILFIELDINFO, MPFROMP(f), MPFROMSHORT(CMA_NEXT))));
    return f ? std::string(static_cast<const char*>(f->pTitleData)) : std::string();
  };
  EXPECT_EQ(fourth(one), "Date");
  EXPECT_EQ(fourth(two), "URL");
}

TEST_F(ListWindowTest, MalformedLinesTakeNoNumber) {
  WriteFile(program.log("MAR1997.LOG"), Lines(1, 2) + "no separator here\r\n" + Lines(3, 4));
  const HWND frame = OpenLog(program.log("MAR1997.LOG"));
  EXPECT_EQ(Numbers(frame), (std::vector<ULONG>{1, 2, 3, 4}));
  EXPECT_EQ(Titles(frame)[2], "Page 3");
  EXPECT_EQ(Text(WinWindowFromID(Client(frame), kListStatus)), "");
}

TEST_F(ListWindowTest, EmptyAndMissingFilesOpenEmptyWindows) {
  WriteFile(program.log("MAR1997.LOG"), "");
  EXPECT_TRUE(Records(OpenLog(program.log("MAR1997.LOG"))).empty());
  EXPECT_TRUE(Records(OpenLog(program.log("NONE.LOG"))).empty());
}

TEST_F(ListWindowTest, ASearchResultFileGoesWithItsWindow) {
  const std::string result = program.log("$$$tmp$$.003");
  WriteFile(result, Lines(1, 2));
  const HWND frame = OpenLog(result);
  EXPECT_EQ(Text(frame), "Lumivane Archive Search Results");
  WinSendMsg(Client(frame), WM_CLOSE, MPVOID, MPVOID);
  EXPECT_FALSE(testenv::FileExists(result));
}

TEST_F(ListWindowTest, TheJumpListIsCutToItsMinimumWhenItOpens) {
  ProgramSettings.JumpListMax = 6;
  ProgramSettings.JumpListMin = 4;
  WriteFile(JumpListPath, Lines(1, 7));
  const HWND frame = OpenJump();
  EXPECT_EQ(Text(frame), "Lumivane Jump List");
  EXPECT_EQ(Numbers(frame), (std::vector<ULONG>{1, 2, 3, 4}));
  EXPECT_EQ(Titles(frame).front(), "Page 4");
  EXPECT_EQ(ReadFile(JumpListPath), Lines(4, 7));
}

TEST_F(ListWindowTest, EscHidesTheJumpListAndItComesBackUnchanged) {
  WriteFile(JumpListPath, Lines(1, 5));
  const HWND frame = OpenJump();
  Select(frame, {3});
  WinSendMsg(Client(frame), WM_COMMAND, MPFROMSHORT(158), MPVOID);
  ASSERT_TRUE(Pump([frame] { return !WinIsWindowVisible(frame); }));
  WriteFile(JumpListPath, Lines(1, 2));  // not loaded again
  EXPECT_EQ(OpenJumpList(), frame);
  EXPECT_TRUE(WinIsWindowVisible(frame));
  EXPECT_EQ(Records(frame).size(), 5u);
  EXPECT_TRUE(Records(frame)[3]->core.flRecordAttr & CRA_SELECTED);
}

UrlRecord Page(const std::string& title, const std::string& url) {
  UrlRecord record{};
  CopyText(record.texts.title, sizeof record.texts.title, title.c_str());
  CopyText(record.texts.url, sizeof record.texts.url, url.c_str());
  CopyText(record.texts.date, sizeof record.texts.date, "1997/03/01");
  CopyText(record.texts.time, sizeof record.texts.time, "02:05pm");
  return record;
}

// The recorder appends the line, then hands the record over on its own thread.
ULONG AddFromRecorder(ListWindowFixture* test, const UrlRecord& page) {
  std::string line = Line(page.texts.title, page.texts.url);
  std::FILE* f = std::fopen(JumpListPath, "ab");
  std::fwrite(line.data(), 1, line.size(), f);
  std::fclose(f);
  std::atomic<ULONG> result{99};
  std::thread recorder([&] {
    HAB h = WinInitialize(0);
    HMQ q = WinCreateMsgQueue(h, 0);
    result = AddJumpListRecord(page);
    WinDestroyMsgQueue(q);
    WinTerminate(h);
  });
  EXPECT_TRUE(test->Pump([&] { return result != 99; }));
  recorder.join();
  return result;
}

TEST_F(ListWindowTest, ARecordedPageTakesItsSortedPlaceAndTheNextNumber) {
  WriteFile(JumpListPath, Line("b", "http://b/") + Line("d", "http://d/"));
  const HWND frame = OpenJump();
  Command(frame, 376);
  EXPECT_EQ(AddFromRecorder(this, Page("c", "http://c/")), 1u);
  EXPECT_EQ(Titles(frame), (std::vector<std::string>{"b", "c", "d"}));
  EXPECT_EQ(Records(frame)[1]->number, 3u);
  EXPECT_TRUE(Records(frame)[0]->core.flRecordAttr & CRA_SELECTED);
}

TEST_F(ListWindowTest, ARecordPastTheMaximumPrunesAndReloads) {
  ProgramSettings.JumpListMax = 5;
  ProgramSettings.JumpListMin = 3;
  WriteFile(JumpListPath, Lines(1, 5));
  const HWND frame = OpenJump();
  AddFromRecorder(this, Page("Page 6", "http://example.com/6"));
  ASSERT_TRUE(Pump([&] { return Records(frame).size() == 3u && ListState(Client(frame))->workerThread == 0; }));
  EXPECT_EQ(Titles(frame), (std::vector<std::string>{"Page 4", "Page 5", "Page 6"}));
  EXPECT_EQ(ReadFile(JumpListPath), Lines(4, 6));
}

TEST_F(ListWindowTest, ARecordArrivingDuringALoadIsLeftToAReload) {
  WriteFile(JumpListPath, Lines(1, 3));
  const HWND frame = OpenJump();
  ListWindowState* state = ListState(Client(frame));
  // A worker is running: the record is not numbered by the window.
  state->workerThread = 12345;
  state->workerKind = ListWorker::Load;
  AddFromRecorder(this, Page("Page 4", "http://example.com/4"));
  EXPECT_EQ(Records(frame).size(), 3u);
  WinSendMsg(Client(frame), UM_WORKERDONE, MPFROMLONG(12345), MPVOID);
  ASSERT_TRUE(WaitIdle(frame));
  EXPECT_EQ(Numbers(frame), (std::vector<ULONG>{1, 2, 3, 4}));
}

TEST_F(ListWindowTest, TheJumpListClosesInsteadOfReloadingWhileADeleteRuns) {
  ProgramSettings.JumpListMax = 3;
  ProgramSettings.JumpListMin = 2;
  WriteFile(JumpListPath, Lines(1, 3));
  const HWND frame = OpenJump();
  ListWindowState* state = ListState(Client(frame));
  state->workerThread = 12345;
  state->workerKind = ListWorker::Delete;
  AddFromRecorder(this, Page("Page 4", "http://example.com/4"));
  EXPECT_FALSE(WinIsWindow(hab, frame));
  EXPECT_EQ(jumpSlot.load(), 0u);
  EXPECT_EQ(ReadFile(JumpListPath), Lines(3, 4));
}

TEST_F(ListWindowTest, SaveAsWritesTheOrderShownInTheViewsFieldOrder) {
  WriteFile(program.log("MAR1997.LOG"),
            Line("b", "http://b/", "1997/03/02", "01:00am") + Line("a\tpage", "http://a/"));
  const HWND frame = OpenLog(program.log("MAR1997.LOG"));
  Command(frame, 376);
  Command(frame, 402);
  const std::string saved = program.temp().file("saved.txt");
  WriteFile(saved, "an older export\n");
  std::string answer = saved;
  PmSetFileDlgHook([&](PFILEDLG dialog) {
    CopyText(dialog->szFullFile, sizeof dialog->szFullFile, answer.c_str());
    dialog->lReturn = DID_OK;
    return TRUE;
  });
  testenv::MessageBoxRecorder boxes;
  Command(frame, 269);
  // A directory that cannot take the file: the older file elsewhere is not touched.
  answer = program.temp().file("missing/saved.txt");
  Command(frame, 269);
  PmSetFileDlgHook({});
  // A tab inside a field would make a fifth field: it is a blank.
  EXPECT_EQ(ReadFile(saved), "a page\t1997/03/01\t02:05pm\thttp://a/\r\nb\t1997/03/02\t01:00am\thttp://b/\r\n");
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"URLs successfully written to file:  " + saved,
                                                     "Could not open file:  " + answer}));
  EXPECT_FALSE(testenv::FileExists(program.log("$$$tmp$$.000")));
}

TEST_F(ListWindowTest, FindGoesOnAfterTheSelectedRecordAndSaysWhenItIsNotFound) {
  WriteFile(program.log("MAR1997.LOG"), Lines(1, 6) + Line("needle page", "http://n/"));
  const HWND frame = OpenLog(program.log("MAR1997.LOG"));
  testenv::MessageBoxRecorder boxes;
  EXPECT_EQ(LONGFROMMR(WinSendMsg(Client(frame), UM_FINDTEXT, MPFROMP("NEEDLE"), MPVOID)), 1);
  auto selected = SelectedRecords(Container(frame));
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_STREQ(selected[0]->texts.title, "needle page");
  EXPECT_EQ(LONGFROMMR(WinSendMsg(Client(frame), UM_FINDTEXT, MPFROMP("NEEDLE"), MPVOID)), 0);
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_EQ(boxes.texts()[0], "Find string (NEEDLE) was not found.");
}

TEST_F(ListWindowTest, TheFindDialogSendsItsTextAndStaysOpen) {
  WriteFile(program.log("MAR1997.LOG"), Lines(1, 3));
  const HWND frame = OpenLog(program.log("MAR1997.LOG"));
  Command(frame, 275);
  const HWND dialog = ListState(Client(frame))->findDialog;
  ASSERT_NE(dialog, 0u);
  WinSetDlgItemText(dialog, kFindEntry, "Page 2");
  WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(kFindOk), MPVOID);
  EXPECT_STREQ(SelectedRecords(Container(frame))[0]->texts.title, "Page 2");
  EXPECT_TRUE(WinIsWindow(hab, dialog));
  WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(kFindCancel), MPVOID);
  EXPECT_FALSE(WinIsWindow(hab, dialog));
}

TEST_F(ListWindowTest, PopupMenusOfBothKinds) {
  WriteFile(program.log("MAR1997.LOG"), Lines(1, 2));
  WriteFile(JumpListPath, Lines(1, 2));
  std::vector<std::vector<USHORT>> shown;
  PmSetPopupMenuHook([&](HWND menu) {
    std::vector<USHORT> ids;
    const LONG count = LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (LONG i = 0; i < count; ++i)
      ids.push_back(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), MPVOID)));
    shown.push_back(ids);
    if (shown.size() == 2) {
      WinShowWindow(menu, TRUE);
      PmSaveWindowImage(menu, PicturePath("jumplist_popup.png").c_str());
    }
    return 0;
  });
  for (HWND frame : {OpenLog(program.log("MAR1997.LOG")), OpenJump()}) {
    // A right click on an unselected record makes it the only one selected.
    const auto records = Records(frame);
    ListContainerNotice(Client(frame), CN_CONTEXTMENU, &records[1]->core);
    EXPECT_EQ(SelectedRecords(Container(frame)).size(), 1u);
    EXPECT_EQ(SelectedRecords(Container(frame))[0], records[1]);
  }
  PmSetPopupMenuHook({});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], (std::vector<USHORT>{269, 261, 273, 274, 280, 261, 276, 277, 281, 284, 261, 275}));
  EXPECT_EQ(shown[1], (std::vector<USHORT>{269, 261, 273, 300, 261, 274, 280, 261, 276, 277, 281, 284, 261, 275}));
}

TEST_F(ListWindowTest, CacheUpRefusals) {
  WriteFile(program.log("MAR1997.LOG"), Lines(1, 2));
  const HWND frame = OpenLog(program.log("MAR1997.LOG"));
  testenv::MessageBoxRecorder boxes;
  ClearListSelection(Container(frame));
  Command(frame, 277);
  ListState(Client(frame))->cacheUpWindow = frame;  // one running
  Command(frame, 277);
  ListState(Client(frame))->cacheUpWindow = 0;
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"No URL is currently selected.", "Another CacheUp is currently running."}));
}

TEST_F(ListWindowTest, OpenUrlWithNothingSelectedSaysSo) {
  WriteFile(program.log("MAR1997.LOG"), Lines(1, 2));
  const HWND frame = OpenLog(program.log("MAR1997.LOG"));
  testenv::MessageBoxRecorder boxes;
  ClearListSelection(Container(frame));
  Command(frame, 273);
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"No URL is currently selected."}));
}

TEST_F(ListWindowTest, ALogOfMoreThan65535LinesIsShownWhole) {
  WriteFile(program.log("BIG.LOG"), Lines(1, 70000));
  const HWND frame = OpenLog(program.log("BIG.LOG"));
  const auto numbers = Numbers(frame);
  ASSERT_EQ(numbers.size(), 70000u);
  EXPECT_EQ(numbers.back(), 70000u);
}

}  // namespace
}  // namespace listtest

namespace listtest {
namespace {

TEST_F(ListWindowTest, PicturesOfTheJumpListInBothViewsAndOfALogWindow) {
  std::string lines;
  const char* sites[] = {"Lumivane support forum", "Weather in Reykjavik", "Release notes 2.0", "A page with a very long title that goes on and on"};
  for (int i = 0; i < 12; ++i)
    lines += Line(sites[i % 4] + std::string(" ") + std::to_string(i), "http://www.example.org/path/" + std::to_string(i) + ".html",
                  "1997/03/" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1), "0" + std::to_string(i % 10) + ":15pm");
  WriteFile(JumpListPath, lines);
  WriteFile(program.log("MAR1997.LOG"), lines);
  const HWND jump = OpenJump();
  WinSetWindowPos(jump, HWND_TOP, 40, 40, 640, 360, SWP_MOVE | SWP_SIZE);
  Pump([] { return false; }, std::chrono::milliseconds(200));
  ASSERT_TRUE(PmSaveWindowImage(jump, PicturePath("jumplist_view0.png").c_str()));
  Command(jump, 402);
  Pump([] { return false; }, std::chrono::milliseconds(200));
  ASSERT_TRUE(PmSaveWindowImage(jump, PicturePath("jumplist_view1.png").c_str()));
  Command(jump, 401);
  const HWND log = OpenLog(program.log("MAR1997.LOG"));
  WinSetWindowPos(log, HWND_TOP, 60, 60, 640, 360, SWP_MOVE | SWP_SIZE);
  Command(log, 275);
  Pump([] { return false; }, std::chrono::milliseconds(200));
  ASSERT_TRUE(PmSaveWindowImage(log, PicturePath("logwindow.png").c_str()));
  ASSERT_TRUE(PmSaveWindowImage(ListState(Client(log))->findDialog, PicturePath("find_dialog.png").c_str()));
}

}  // namespace
}  // namespace listtest

namespace listtest {
namespace {

// The bookmark-folder library shows the number of records in the right-hand field
// after a load, an added record and a removal.
TEST_F(ListWindowTest, TheRightHandFieldFollowsTheRecords) {
  WriteFile(JumpListPath, Lines(1, 3));
  const HWND frame = OpenJump();
  const HWND field = WinWindowFromID(Client(frame), kListRightStatus);
  EXPECT_EQ(Text(field), "3 records");
  AddFromRecorder(this, Page("Page 4", "http://example.com/4"));
  EXPECT_EQ(Text(field), "4 records");
  Select(frame, {0, 1, 2});
  testenv::MessageBoxRecorder boxes(MBID_OK);
  Command(frame, 276);
  ASSERT_TRUE(WaitIdle(frame));
  EXPECT_EQ(Text(field), "1 record");
}

// Command 274: the selected records, in the order shown, go to the folder the
// library lets the user choose, until the library refuses one; a cancelled
// choice adds nothing.
TEST_F(ListWindowTest, BookmarkUrlHandsTheSelectedRecordsToTheChosenFolder) {
  WriteFile(program.log("MAR1997.LOG"), Lines(1, 2) + Line("Refused", "http://example.com/r", "03/02", "11:59pm") +
                                            Lines(4, 5));
  const HWND frame = OpenLog(program.log("MAR1997.LOG"));
  const std::string notes = std::string(ProgramDir) + "/bookmarks";
  const std::string choose = "choose: Choose destination folder for bookmarks from " + std::string(BooksDir) + "\n";
  SetCompanionDirectory(FAKE_COMPANION_DIR);
  Select(frame, {4, 0, 1});
  Command(frame, 274);
  EXPECT_EQ(ReadFile(notes), choose +
                                 "add: Page 1 | http://example.com/1 | 1997/03/01 | 02:05pm to chosen\n"
                                 "add: Page 2 | http://example.com/2 | 1997/03/01 | 02:05pm to chosen\n"
                                 "add: Page 5 | http://example.com/5 | 1997/03/01 | 02:05pm to chosen\n");
  std::filesystem::remove(notes);
  Select(frame, {2, 3});
  Command(frame, 274);
  EXPECT_EQ(ReadFile(notes), choose + "add: Refused | http://example.com/r | 1997/03/02 | 11:59pm to chosen\n");
  std::filesystem::remove(notes);
  WriteFile(std::string(ProgramDir) + "/cancel", "");
  Command(frame, 274);
  EXPECT_EQ(ReadFile(notes), choose);
  SetCompanionDirectory(std::getenv("LUMIVANE_DIST_DIR") ? std::getenv("LUMIVANE_DIST_DIR") : "");
}

// Command 280: the request handed to the agent library carries the directories
// and the settings the agent window it may open fetches with.
TEST_F(ListWindowTest, CreateAgentHandsTheAgentSettingsOn) {
  SetDefaultSettings(&ProgramSettings);
  CopyText(ProgramSettings.PMLikeHtm, sizeof ProgramSettings.PMLikeHtm, "asp php");
  CopyText(ProgramSettings.PMLikeZip, sizeof ProgramSettings.PMLikeZip, "gz");
  CopyText(ProgramSettings.ProxyServer, sizeof ProgramSettings.ProxyServer, "proxy.example");
  CopyText(ProgramSettings.ProxyPort, sizeof ProgramSettings.ProxyPort, "3128");
  CopyText(ProgramSettings.ProxyIgnore, sizeof ProgramSettings.ProxyIgnore, "localhost");
  ProgramSettings.ProxyEnabled = 1;
  WriteFile(program.log("MAR1997.LOG"), Lines(1, 2));
  const HWND frame = OpenLog(program.log("MAR1997.LOG"));
  SetCompanionDirectory(FAKE_COMPANION_DIR);
  Command(frame, 280);
  SetCompanionDirectory(std::getenv("LUMIVANE_DIST_DIR") ? std::getenv("LUMIVANE_DIST_DIR") : "");
  SetDefaultSettings(&ProgramSettings);
  EXPECT_EQ(testenv::ReadFile(std::string(ProgramDir) + "/agent-request"),
            "agents=" + std::string(AgentDir) + "\ncache=" + CacheDir +
                "\nhtm=asp php\nzip=gz\nproxy=proxy.example:3128 1\nignore=localhost\n");
}

}  // namespace
}  // namespace listtest
