// The Korvessa converter: dialog 500 driven by its commands, the conversion thread
// against stand-in companion libraries, the log appends under the log lock, and a
// halt in the middle.
#include "korvessa.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "companion_loader.h"
#include "converter_dialogs.h"
#include "log_lock.h"
#include "pmprf.h"
#include "program_paths.h"
#include "settings.h"
#include "converter_fixture.h"

namespace {

using testenv::ReadFile;
using testenv::WriteFile;

const std::string kLine1 = "Old page \x04 http://old.example/ \x04 1997/02/01 \x04 10:00am \x04 \r\n";
const std::string kLine2 = "Other \x04 http://other.example/ \x04 03/02 \x04 11:00am \x04 \r\n";

class KorvessaTest : public ConverterTest {
 protected:
  void SetUp() override {
    ConverterTest::SetUp();
    RegisterKorvessaDialog();
    korvessa = temp.file("korvessa");
  }
  // Korvessa's directory: a jump list, a monthly log, bookmark files with and
  // without an icon (one by name in its icons folder, one by full path).
  void MakeKorvessa(bool withJumpList = true) {
    for (const char* sub : {"", "/log", "/books", "/icons"}) mkdir((korvessa + sub).c_str(), 0700);
    if (withJumpList) WriteFile(korvessa + "/log/MAINLOG.FIL", kLine1);
    WriteFile(korvessa + "/log/MAR1997.LOG", kLine2);
    WriteFile(korvessa + "/icons/news.ico", "icon");
    WriteFile(temp.file("full.ico"), "icon");
    WriteFile(korvessa + "/books/news.bm", "  News Sites \x06 news.ico \r\n" + kLine1 + "not a log line\r\n" + kLine2);
    WriteFile(korvessa + "/books/plain.bm", "Plain\r\n" + kLine1);
    WriteFile(korvessa + "/books/full.bm", "Full\x06" + temp.file("full.ico") + "\r\n");
  }
  HWND Open() {
    HWND dialog = Track(WinLoadDlg(HWND_DESKTOP, 0, KorvessaDlgProc, NULLHANDLE, IDD_CONVERT_KORVESSA, nullptr));
    EXPECT_NE(dialog, 0u);
    return dialog;
  }
  void Convert(HWND dialog, const std::string& directory, bool append = true) {
    WinSetDlgItemText(dialog, IDC_KORVESSA_DIR, directory.c_str());
    WinSendDlgItemMsg(dialog, IDC_KORVESSA_APPEND, BM_SETCHECK, MPFROMSHORT(append ? 1 : 0), MPVOID);
    WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(IDC_CONVERT), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    // Until the thread has ended, its last message included.
    const TID thread = KorvessaThreadId.Query();
    ASSERT_NE(thread, 0u);
    ASSERT_TRUE(PumpUntil([thread] {
      TID tid = thread;
      return DosWaitThread(&tid, DCWW_NOWAIT) != ERROR_THREAD_NOT_TERMINATED;
    }));
    Drain();
  }
  static std::string Text(HWND dialog, ULONG id) {
    char text[600];
    WinQueryDlgItemText(dialog, id, sizeof text, text);
    return text;
  }
  static bool Enabled(HWND dialog, ULONG id) { return WinIsWindowEnabled(WinWindowFromID(dialog, id)); }
  // Whether this process holds the file open.
  static bool HeldOpen(const std::string& path) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      if (std::filesystem::read_symlink(entry.path(), error) == path) return true;
    }
    return false;
  }

  std::string korvessa;
};

TEST_F(KorvessaTest, AppendEndsTheLinesAroundWhatItAppends) {
  WriteFile(temp.file("source"), "no line end");
  WriteFile(Log("cut.log"), "cut short");
  struct Row {
    std::string target;
    std::string after;
  } rows[] = {{Log("new.log"), "no line end\r\n"}, {Log("cut.log"), "cut short\r\nno line end\r\n"}};
  for (const Row& row : rows) {
    EXPECT_EQ(AppendKorvessaLog(temp.file("source").c_str(), row.target.c_str()), 0u);
    EXPECT_EQ(ReadFile(row.target), row.after);
  }
  EXPECT_NE(AppendKorvessaLog(temp.file("missing").c_str(), Log("new.log").c_str()), 0u);
  EXPECT_EQ(ReadFile(Log("new.log")), "no line end\r\n");
}

TEST_F(KorvessaTest, StartsWithTheStoredDirectoryAndKeepsTheTypedOne) {
  HINI ini = PrfOpenProfile(0, ProfilePath);
  PrfWriteProfileString(ini, "Lumivane", "KorvessaDir", "/some/Korvessa");
  PrfCloseProfile(ini);
  HWND dialog = Open();
  EXPECT_EQ(Text(dialog, IDC_KORVESSA_DIR), "/some/Korvessa");  // letter case kept: it names a directory
  EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDC_KORVESSA_APPEND, BM_QUERYCHECK, MPVOID, MPVOID)), 1);
  WinSetDlgItemText(dialog, IDC_KORVESSA_DIR, "/other/place");
  WinDestroyWindow(dialog);
  char stored[300] = "";
  ini = PrfOpenProfile(0, ProfilePath);
  PrfQueryProfileString(ini, "Lumivane", "KorvessaDir", "", stored, sizeof stored);
  PrfCloseProfile(ini);
  EXPECT_STREQ(stored, "/other/place");
}

TEST_F(KorvessaTest, EmptyOrMissingDirectoryLeavesTheDialogForAnotherTry) {
  testenv::MessageBoxRecorder boxes;
  HWND dialog = Open();
  struct Row {
    std::string directory;
    const char* message;
  } rows[] = {{"", "Please enter the directory where Korvessa resides."},
              {temp.file("nowhere"), "The specified Korvessa directory was not found."}};
  for (const Row& row : rows) {
    Convert(dialog, row.directory);
    ASSERT_FALSE(boxes.texts().empty());
    EXPECT_EQ(boxes.texts().back(), row.message);
    EXPECT_EQ(boxes.boxes().back().style, MB_OK | MB_ERROR);
    EXPECT_TRUE(WinIsWindowVisible(dialog));
    EXPECT_TRUE(Enabled(dialog, IDC_CONVERT));
    EXPECT_TRUE(Enabled(dialog, IDC_KORVESSA_DIR));
    EXPECT_EQ(Text(dialog, IDC_CONVERT_STATUS), "");
  }
  EXPECT_TRUE(Calls().empty());
}

TEST_F(KorvessaTest, ConvertsLogsAndBookmarkFilesAndAddsAgainOnASecondRun) {
  MakeKorvessa();
  WriteFile(Log("MAINLOG.FIL"), "Mine \x04 http://mine.example/ \x04 1997/03/01 \x04 09:00am \x04 \r\n");
  testenv::MessageBoxRecorder boxes;
  HWND dialog = Open();
  Convert(dialog, korvessa);
  EXPECT_EQ(ReadFile(Log("MAINLOG.FIL")),
            "Mine \x04 http://mine.example/ \x04 1997/03/01 \x04 09:00am \x04 \r\n" + kLine1);
  EXPECT_EQ(ReadFile(Log("MAR1997.LOG")), kLine2);
  ASSERT_EQ(boxes.texts(), std::vector<std::string>{"The Korvessa file conversion completed successfully."});
  EXPECT_EQ(boxes.boxes()[0].style, MB_OK | MB_INFORMATION);
  Drain();
  EXPECT_FALSE(WinIsWindowVisible(dialog));  // dismissed

  // The order of the bookmark files is the search's; compare per folder.
  const std::string parent = Books("korvessa");
  std::vector<std::string> calls = Calls();
  std::sort(calls.begin() + 1, calls.end());
  const std::string add1 = "|http://old.example/|1997/02/01|10:00am|" + parent;
  const std::string add2 = "|http://other.example/|1997/03/02|11:00am|" + parent;
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "init " + parent + "|Korvessa Bookmark Folders",
                       "add Old page" + add1 + "|news",
                       "add Old page" + add1 + "|plain",
                       "add Other" + add2 + "|news",
                       "icon " + temp.file("full.ico") + "|" + parent + "/full",
                       "icon " + korvessa + "/icons/news.ico|" + parent + "/news",
                       "init " + parent + "/full|Full",
                       "init " + parent + "/news|News Sites",
                       "init " + parent + "/plain|Plain",
                   }));

  // Again: the folders are there, the items are added again, the logs grow again.
  HWND again = Open();
  Convert(again, korvessa, false);
  calls = Calls();
  EXPECT_EQ(calls.size(), 3u);
  for (const std::string& call : calls) EXPECT_EQ(call.rfind("add ", 0), 0u) << call;
  EXPECT_EQ(ReadFile(Log("MAR1997.LOG")), kLine2);  // check box off: no log touched
}

TEST_F(KorvessaTest, WithoutAJumpListOnlyTheMonthlyLogsAreAppended) {
  MakeKorvessa(false);
  testenv::MessageBoxRecorder boxes;
  HWND dialog = Open();
  Convert(dialog, korvessa);
  EXPECT_FALSE(testenv::FileExists(Log("MAINLOG.FIL")));
  EXPECT_EQ(ReadFile(Log("MAR1997.LOG")), kLine2);
}

// Halted while it waits for the log lock: the log stays as it was, the lock is
// free again, the dialog is idle and says so.
TEST_F(KorvessaTest, HaltWhileWaitingForTheLogLockAppendsNothing) {
  MakeKorvessa();
  WriteFile(Log("MAINLOG.FIL"), "before\r\n");
  HWND dialog = Open();
  LogLock(0);
  WinSetDlgItemText(dialog, IDC_KORVESSA_DIR, korvessa.c_str());
  WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(IDC_CONVERT), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  ASSERT_TRUE(PumpUntil([&] { return Text(dialog, IDC_CONVERT_STATUS).rfind("Appending Jump List file", 0) == 0; }));
  EXPECT_FALSE(Enabled(dialog, IDC_CONVERT));
  EXPECT_TRUE(Enabled(dialog, IDC_CONVERT_CANCEL));
  {
    testenv::MessageBoxRecorder boxes(MBID_YES);
    WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(IDC_CONVERT_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Halt the Korvessa data conversion?"});
    EXPECT_EQ(boxes.boxes()[0].style, MB_YESNO | MB_QUERY);
  }
  LogLock(1);
  EXPECT_EQ(KorvessaThreadId.Query(), 0u);
  EXPECT_EQ(Text(dialog, IDC_CONVERT_STATUS), "Data conversion was halted");
  EXPECT_TRUE(Enabled(dialog, IDC_CONVERT));
  EXPECT_TRUE(WinIsWindowVisible(dialog));
  EXPECT_EQ(ReadFile(Log("MAINLOG.FIL")), "before\r\n");
  LogLockGuard free;  // not left held
}

// Halted while the library adds an item: the bookmark file is closed.
TEST_F(KorvessaTest, HaltWhileConvertingClosesTheBookmarkFile) {
  MakeKorvessa();
  const std::string waiting = korvessa + "/books/waiting.bm";
  WriteFile(waiting, "Waiting\r\nwait here \x04 http://w.example/ \x04 03/02 \x04 11:00am \x04 \r\n");
  for (const char* name : {"news.bm", "plain.bm", "full.bm"}) std::filesystem::remove(korvessa + "/books/" + name);
  HWND dialog = Open();
  WinSetDlgItemText(dialog, IDC_KORVESSA_DIR, korvessa.c_str());
  WinSendDlgItemMsg(dialog, IDC_KORVESSA_APPEND, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
  WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(IDC_CONVERT), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  ASSERT_TRUE(PumpUntil([&] {
    std::ifstream in(callsFile);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    return all.find("waiting") != std::string::npos;
  }));
  EXPECT_TRUE(HeldOpen(waiting));
  EXPECT_EQ(Text(dialog, IDC_CONVERT_STATUS), "Working on Bookmark Folder (1 of 1)...waiting");
  testenv::MessageBoxRecorder boxes(MBID_YES);
  WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(IDC_CONVERT_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  EXPECT_EQ(KorvessaThreadId.Query(), 0u);
  EXPECT_FALSE(HeldOpen(waiting));
  EXPECT_EQ(Text(dialog, IDC_CONVERT_STATUS), "Data conversion was halted");
  EXPECT_TRUE(Enabled(dialog, IDC_CONVERT));
}

}  // namespace
