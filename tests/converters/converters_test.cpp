// The quick list and Navigator converters against stand-in companion libraries
// that record what they are handed: the destination folder and its question, the
// items read, the counts and the messages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "clock.h"
#include "companion_loader.h"
#include "converter_dialogs.h"
#include "converter_folder.h"
#include "navigator_conversion.h"
#include "program_paths.h"
#include "quick_list.h"
#include "settings.h"
#include "text.h"
#include "converter_fixture.h"

namespace {

using testenv::ReadFile;
using testenv::WriteFile;

const char kQuickListQuestion[] = "A folder was found at (%s).\n\nWould you like to create a new quick list folder?";
const char kQuickListTitle[] = "WebExplorer Quick List Items";

TEST_F(ConverterTest, MakeConverterFolderAsksAndNamesTheNewFolder) {
  struct Row {
    std::vector<std::string> present;
    ULONG answer;
    std::string folder;  // empty: cancelled
    std::vector<std::string> calls;
    size_t questions;
  } rows[] = {
      {{}, MBID_YES, "quicklst", {"init " + Books("quicklst") + "|" + kQuickListTitle}, 0},
      {{"quicklst"}, MBID_NO, "quicklst", {}, 1},
      {{"quicklst", "quickl01"},
       MBID_YES,
       "quickl02",
       {"init " + Books("quickl02") + "|" + kQuickListTitle + " - quickl02"},
       1},
      {{"quicklst"}, MBID_CANCEL, "", {}, 1},
  };
  for (const Row& row : rows) {
    std::filesystem::remove_all(BooksDir);
    mkdir(BooksDir, 0700);
    for (const std::string& name : row.present) mkdir(Books(name).c_str(), 0700);
    testenv::MessageBoxRecorder boxes(row.answer);
    char path[kConverterPathSize];
    EXPECT_EQ(MakeConverterFolder(0, path, "quicklst", kQuickListQuestion, kQuickListTitle), 1u);
    EXPECT_EQ(path, row.folder.empty() ? "" : Books(row.folder)) << row.folder;
    EXPECT_EQ(Calls(), row.calls) << row.folder;
    ASSERT_EQ(boxes.boxes().size(), row.questions);
    if (row.questions) {
      EXPECT_EQ(boxes.texts()[0], "A folder was found at (" + Books("quicklst") +
                                      ").\n\nWould you like to create a new quick list folder?");
      EXPECT_EQ(boxes.boxes()[0].style, MB_YESNOCANCEL | MB_QUERY);
    }
  }
}

TEST_F(ConverterTest, MakeConverterFolderGivesUpAfterAHundredNames) {
  for (int t = 0; t < 100; ++t) {
    char name[16];
    std::snprintf(name, sizeof name, t ? "quickl%02d" : "quicklst", t);
    mkdir(Books(name).c_str(), 0700);
  }
  testenv::MessageBoxRecorder boxes(MBID_YES);
  char path[kConverterPathSize];
  EXPECT_EQ(MakeConverterFolder(0, path, "quicklst", kQuickListQuestion, kQuickListTitle), 0u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ConverterTest, ReadQuickListPairsKeyLinesWithTheirUrls) {
  const std::string longTitle(120, 'L');
  WriteFile(temp.file("explore.ini"),
            "[main]\r\nhome=http://ignored.example/\r\n"
            "QuickList= First title\r\nhttp://first.example/\r\n"
            "quicklist= replaced before its URL\r\nquicklist= Second\r\nhttp://second.example/\r\n"
            "http://orphan.example/\r\n"
            "quicklist= " + longTitle + "\r\nhttp://long.example/\n"
            "quicklist= last, without a URL\r\n");
  std::vector<std::pair<std::string, std::string>> items;
  ASSERT_TRUE(ReadQuickList(temp.file("explore.ini").c_str(),
                            [&](const QuickListItem& item) { items.emplace_back(item.title, item.url); }));
  EXPECT_EQ(items, (std::vector<std::pair<std::string, std::string>>{{"First title", "http://first.example/"},
                                                                     {"Second", "http://second.example/"},
                                                                     {longTitle.substr(0, 100), "http://long.example/"}}));
  EXPECT_FALSE(ReadQuickList(temp.file("missing.ini").c_str(), [](const QuickListItem&) {}));
}

TEST_F(ConverterTest, ConvertQuickListCountsWhatTheLibraryAccepted) {
  testenv::ScopedEnv etc("ETC", temp.path().c_str());
  // The stand-in library refuses the second item.
  WriteFile(temp.file("explore.ini"),
            "quicklist= One\r\nhttp://one.example/\r\nquicklist= refuse me\r\nhttp://two.example/\r\n"
            "quicklist= Three\r\nhttp://three.example/\r\n");
  mkdir(Books("quicklst").c_str(), 0700);
  testenv::MessageBoxRecorder boxes;
  EXPECT_EQ(ConvertQuickList(0, Books("quicklst").c_str()), 1u);
  const std::string where = std::string("|") + BooksDir + "|quicklst";
  EXPECT_EQ(Calls(), (std::vector<std::string>{"add One|http://one.example/|03/01|02:05pm" + where,
                                               "add Three|http://three.example/|03/01|02:05pm" + where}));
  ASSERT_EQ(boxes.texts(), std::vector<std::string>{"[2] quicklist items were converted successfully."});
  EXPECT_EQ(boxes.boxes()[0].style, MB_OK | MB_INFORMATION);

  WriteFile(temp.file("explore.ini"), "quicklist= Only\r\nhttp://only.example/\r\n");
  EXPECT_EQ(ConvertQuickList(0, Books("quicklst").c_str()), 1u);
  EXPECT_EQ(boxes.texts().back(), "[1] quicklist item was converted successfully.");
}

TEST_F(ConverterTest, QuickListWithoutItemsOrEtcEndsWithoutAMessage) {
  testenv::MessageBoxRecorder boxes;
  mkdir(Books("quicklst").c_str(), 0700);
  {
    testenv::ScopedEnv etc("ETC", temp.path().c_str());
    EXPECT_EQ(ConvertQuickList(0, Books("quicklst").c_str()), 0u);  // no explore.ini
    WriteFile(temp.file("explore.ini"), "[main]\r\nhttp://orphan.example/\r\n");
    EXPECT_EQ(ConvertQuickList(0, Books("quicklst").c_str()), 0u);
  }
  unsetenv("ETC");
  EXPECT_EQ(ConvertQuickList(0, Books("quicklst").c_str()), 0u);
  EXPECT_TRUE(boxes.texts().empty());
  EXPECT_TRUE(Calls().empty());
}

// The thread: Cancel in the folder question converts nothing and says nothing more.
TEST_F(ConverterTest, QuickListThreadCancelledConvertsNothing) {
  testenv::ScopedEnv etc("ETC", temp.path().c_str());
  WriteFile(temp.file("explore.ini"), "quicklist= One\r\nhttp://one.example/\r\n");
  mkdir(Books("quicklst").c_str(), 0700);
  testenv::MessageBoxRecorder boxes(MBID_CANCEL);
  ASSERT_NE(StartQuickListConversion(0), 0u);
  ASSERT_TRUE(WaitThreadEnd(QuickListThreadId));
  EXPECT_EQ(boxes.texts().size(), 1u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ConverterTest, QuickListThreadConvertsIntoTheExistingFolderOnNo) {
  testenv::ScopedEnv etc("ETC", temp.path().c_str());
  WriteFile(temp.file("explore.ini"), "quicklist= One\r\nhttp://one.example/\r\n");
  mkdir(Books("quicklst").c_str(), 0700);
  testenv::MessageBoxRecorder boxes(MBID_NO);
  ASSERT_NE(StartQuickListConversion(0), 0u);
  ASSERT_TRUE(WaitThreadEnd(QuickListThreadId));
  EXPECT_EQ(Calls(), std::vector<std::string>{"add One|http://one.example/|03/01|02:05pm|" + std::string(BooksDir) +
                                              "|quicklst"});
  EXPECT_EQ(boxes.texts().back(), "[1] quicklist item was converted successfully.");
}

TEST_F(ConverterTest, ConvertNavigatorBookmarksCountsOrSaysNoneWereFound) {
  mkdir(Books("netscape").c_str(), 0700);
  testenv::MessageBoxRecorder boxes;
  WriteFile(temp.file("bookmark.htm"),
            "<DT><H3>Folder</H3>\n<DT><A HREF=\"http://a.example/\" ADD_DATE=\"1\">A &amp; B</A>\n"
            "<DT><A HREF=\"http://r.example/\">refuse this</A>\n<HR>\n");
  EXPECT_EQ(ConvertNavigatorBookmarks(0, temp.file("bookmark.htm").c_str(), Books("netscape").c_str()), 1u);
  EXPECT_EQ(Calls(), std::vector<std::string>{"add A & B|http://a.example/|03/01|02:05pm|" + std::string(BooksDir) +
                                              "|netscape"});
  EXPECT_EQ(boxes.texts().back(), "[1] bookmark item was converted successfully.");

  WriteFile(temp.file("empty.htm"), "<DT><H3>Folder</H3>\n<dt><a href=\"http://lower.example/\">x</a>\n");
  EXPECT_EQ(ConvertNavigatorBookmarks(0, temp.file("empty.htm").c_str(), Books("netscape").c_str()), 0u);
  EXPECT_EQ(boxes.texts().back(), "No bookmarks were found in the specified bookmark file.");
  EXPECT_EQ(boxes.boxes().back().style, MB_OK | MB_ERROR);
  EXPECT_EQ(ConvertNavigatorBookmarks(0, temp.file("vanished.htm").c_str(), Books("netscape").c_str()), 0u);
  EXPECT_EQ(boxes.texts().back(), "No bookmarks were found in the specified bookmark file.");
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ConverterTest, InitialBookmarkFileIsBesideTheNavigatorsProgram) {
  struct Row {
    const char* program;
    const char* file;
  } rows[] = {{"netscape.exe", "bookmark.htm"}, {"/opt/netscape/netscape.exe", "/opt/netscape/bookmark.htm"}};
  for (const Row& row : rows) {
    CopyText(ProgramSettings.Navigator.ExploreExe, sizeof ProgramSettings.Navigator.ExploreExe, row.program);
    char file[kBookmarkFileSize];
    InitialBookmarkFile(file, sizeof file);
    EXPECT_STREQ(file, row.file);
  }
}

// Dialog 503 without its modal loop: an empty name and a missing file keep it
// open with their messages; a readable file ends it with 1 and is handed back.
TEST_F(ConverterTest, NavigatorDialogAcceptsOnlyAReadableFile) {
  RegisterNavigatorDialog();
  testenv::MessageBoxRecorder boxes;
  struct {
    char file[kBookmarkFileSize] = "start.htm";
  } record;
  HWND dialog = Track(WinLoadDlg(HWND_DESKTOP, 0, NavigatorDlgProc, NULLHANDLE, IDD_CONVERT_NAVIGATOR, &record));
  ASSERT_NE(dialog, 0u);
  char text[400];
  WinQueryDlgItemText(dialog, IDC_NAVIGATOR_FILE, sizeof text, text);
  EXPECT_STREQ(text, "start.htm");
  const std::string missing = temp.file("missing.htm");
  struct Row {
    std::string typed;
    const char* message;
  } rows[] = {{"", "Please specify the file that contains your Netscape Navigator bookmarks."},
              {missing, "The specified bookmark file was not found."}};
  for (const Row& row : rows) {
    WinSetDlgItemText(dialog, IDC_NAVIGATOR_FILE, row.typed.c_str());
    WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(IDC_CONVERT), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    EXPECT_EQ(boxes.texts().back(), row.message);
    EXPECT_EQ(boxes.boxes().back().style, MB_OK | MB_ERROR);
    EXPECT_TRUE(WinIsWindowVisible(dialog));
  }
  WriteFile(temp.file("bookmark.htm"), "<DT><A HREF=\"http://a.example/\">A</A>\n");
  WinSetDlgItemText(dialog, IDC_NAVIGATOR_FILE, temp.file("bookmark.htm").c_str());
  WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(IDC_CONVERT), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  EXPECT_EQ(record.file, temp.file("bookmark.htm"));
  EXPECT_FALSE(WinIsWindowVisible(dialog));
}

}  // namespace
