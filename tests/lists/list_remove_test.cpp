// Removing records from a list window and its file, and dragging them out.
#include "list_drag.h"
#include "list_fixture.h"
#include "list_remove.h"
#include "log_lock.h"
#include <memory>
#include "pmdrg.h"
#include "test_env.h"

namespace listtest {
namespace {

using testenv::ReadFile;
using testenv::WriteFile;

using ListRemoveTest = ListWindowFixture;

// Removes the records at the given places of the order shown through the delete
// command, answered with OK, and waits for the delete thread.
void RemoveAt(ListRemoveTest* test, HWND frame, const std::vector<int>& positions) {
  ListWindowFixture::Select(frame, positions);
  testenv::MessageBoxRecorder boxes(MBID_OK);
  WinSendMsg(ListWindowFixture::Client(frame), WM_COMMAND, MPFROMSHORT(276), MPVOID);
  ASSERT_TRUE(test->WaitIdle(frame));
  ASSERT_EQ(boxes.texts(), (std::vector<std::string>{"Remove the selected URL(s)?"}));
}

TEST_F(ListRemoveTest, RemovesExactlyTheLinesOfTheSelectedRecords) {
  const std::string junk = "a line without a separator\r\n";
  const struct {
    const char* name;
    std::string file, expected;
  } rows[] = {
      {"plain", Lines(1, 7), Lines(1, 1) + Lines(3, 4) + Lines(6, 7)},
      // Malformed lines between them are copied through, and the right lines go.
      {"malformed", junk + Lines(1, 1) + junk + Lines(2, 4) + junk + Lines(5, 7),
       junk + Lines(1, 1) + junk + Lines(3, 4) + junk + Lines(6, 7)},
  };
  for (const auto& row : rows) {
    const std::string path = program.log(std::string(row.name) + ".LOG");
    WriteFile(path, row.file);
    const HWND frame = OpenLog(path);
    RemoveAt(this, frame, {1, 4});
    EXPECT_EQ(ReadFile(path), row.expected) << row.name;
    EXPECT_EQ(Titles(frame), (std::vector<std::string>{"Page 1", "Page 3", "Page 4", "Page 6", "Page 7"})) << row.name;
    EXPECT_EQ(Numbers(frame), (std::vector<ULONG>{1, 2, 3, 4, 5})) << row.name;
    // The record that followed the last removed one is selected.
    auto selected = SelectedRecords(Container(frame));
    ASSERT_FALSE(selected.empty());
    EXPECT_STREQ(selected.back()->texts.title, "Page 6") << row.name;
    EXPECT_FALSE(testenv::FileExists(program.log("$$$tmp$$.000"))) << row.name;
  }
}

TEST_F(ListRemoveTest, RemovingTheLastRecordSelectsTheNewLast) {
  WriteFile(program.log("MAR1997.LOG"), Lines(1, 3));
  const HWND frame = OpenLog(program.log("MAR1997.LOG"));
  RemoveAt(this, frame, {2});
  EXPECT_EQ(ReadFile(program.log("MAR1997.LOG")), Lines(1, 2));
  EXPECT_TRUE(Records(frame)[1]->core.flRecordAttr & CRA_SELECTED);
}

TEST_F(ListRemoveTest, TheLongestRecordedLineIsOneLine) {
  const std::string longLine = Line(std::string(100, 't'), "http://" + std::string(793, 'u'));
  ASSERT_EQ(longLine.size(), 930u);  // 928 characters and CR LF
  WriteFile(program.log("MAR1997.LOG"), Lines(1, 1) + longLine + Lines(2, 2));
  const HWND frame = OpenLog(program.log("MAR1997.LOG"));
  ASSERT_EQ(Records(frame).size(), 3u);
  RemoveAt(this, frame, {0});
  EXPECT_EQ(ReadFile(program.log("MAR1997.LOG")), longLine + Lines(2, 2));
}

TEST_F(ListRemoveTest, RemovingWhileAWorkerRunsIsRefused) {
  WriteFile(program.log("MAR1997.LOG"), Lines(1, 3));
  const HWND frame = OpenLog(program.log("MAR1997.LOG"));
  ListState(Client(frame))->workerThread = 12345;
  ListState(Client(frame))->workerKind = ListWorker::Load;
  Select(frame, {0});
  testenv::MessageBoxRecorder boxes(MBID_OK);
  Command(frame, 276);
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Remove the selected URL(s)?", "Another process is currently executing."}));
  EXPECT_EQ(ReadFile(program.log("MAR1997.LOG")), Lines(1, 3));
  ListState(Client(frame))->workerThread = 0;
}

TEST_F(ListRemoveTest, AFileThatCannotBeReadKeepsItsRecords) {
  WriteFile(program.log("MAR1997.LOG"), Lines(1, 3));
  const HWND frame = OpenLog(program.log("MAR1997.LOG"));
  std::remove(program.log("MAR1997.LOG").c_str());
  Select(frame, {0});
  testenv::MessageBoxRecorder boxes;
  EXPECT_EQ(RemoveSelectedRecords(Container(frame), program.log("MAR1997.LOG").c_str()), 0u);
  EXPECT_EQ(Records(frame).size(), 3u);
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_EQ(boxes.texts()[0], "Error updating log file.  Could not open file (" + program.log("MAR1997.LOG") + ").");
  EXPECT_FALSE(testenv::FileExists(program.log("$$$tmp$$.000")));
}

TEST_F(ListRemoveTest, DragsCarryTheUrlsAndAMoveRemovesOnlyWhenTheDropWasTaken) {
  const struct {
    const char* name;
    std::vector<int> selected;
    bool shift, ctrl;
    USHORT answer;  // what the target did, 0 for no drop
    LHANDLE pointer;
    USHORT ops;
    std::string remaining;
  } rows[] = {
      {"one copied", {0}, false, false, DO_COPY, kDragOnePointer, DO_COPYABLE, Lines(1, 3)},
      {"two moved", {0, 2}, true, false, DO_MOVE, kDragManyPointer, DO_MOVEABLE, Lines(2, 2)},
      {"ctrl shift", {0, 2}, true, true, DO_MOVE, kDragManyPointer, DO_MOVEABLE, Lines(1, 3)},
      {"move not taken", {1}, true, false, 0, kDragOnePointer, DO_MOVEABLE, Lines(1, 3)},
  };
  for (const auto& row : rows) {
    const std::string path = program.log("DRAG.LOG");
    WriteFile(path, Lines(1, 3));
    const HWND frame = OpenLog(path);
    Select(frame, row.selected);
    PmSetKeyStateHook([&](LONG vk) -> LONG {
      if (vk == VK_SHIFT) return row.shift ? 0x8000 : 0;
      if (vk == VK_CTRL) return row.ctrl ? 0x8000 : 0;
      return 0;
    });
    PmDragCall seen{};
    PmSetDragHook([&](const PmDragCall& call) {
      seen = call;
      return row.answer;
    });
    const auto records = Records(frame);
    CNRDRAGINIT init{Container(frame), &records[row.selected[0]]->core, 0, 0, 0, 0};
    ListContainerNotice(Client(frame), CN_INITDRAG, &init);
    ASSERT_TRUE(WaitIdle(frame));
    PmSetDragHook({});
    PmSetKeyStateHook({});
    EXPECT_EQ(seen.image, ListPointer(row.pointer)) << row.name;
    EXPECT_EQ(seen.supportedOps, row.ops) << row.name;
    std::string urls;
    for (int p : row.selected) urls += (urls.empty() ? "" : "\n") + std::string(records[p]->texts.url);
    EXPECT_EQ(seen.text, urls) << row.name;
    EXPECT_EQ(ReadFile(path), row.remaining) << row.name;
    WinSendMsg(Client(frame), WM_CLOSE, MPVOID, MPVOID);
  }
}

}  // namespace
}  // namespace listtest

namespace listtest {
namespace {

// A window closed while its worker waits for LogLock: the worker ends, gives its
// temporary file back, and the file keeps its contents.
TEST_F(ListRemoveTest, ClosingAWindowEndsItsWorkerWithoutLeavingAnythingBehind) {
  for (const bool deleting : {false, true}) {
    const std::string path = program.log("MAR1997.LOG");
    WriteFile(path, Lines(1, 3));
    HWND frame;
    {
      std::unique_ptr<LogLockGuard> held;
      if (deleting) {
        frame = OpenLog(path);
        Select(frame, {1});
        held = std::make_unique<LogLockGuard>();
        testenv::MessageBoxRecorder boxes(MBID_OK);
        Command(frame, 276);
        ASSERT_TRUE(Pump([&] { return testenv::FileExists(program.log("$$$tmp$$.000")); }));
      } else {
        held = std::make_unique<LogLockGuard>();
        frame = OpenLogWindow(path.c_str());
      }
      ASSERT_NE(ListState(Client(frame))->workerThread.load(), 0u);
      WinSendMsg(Client(frame), WM_CLOSE, MPVOID, MPVOID);
      EXPECT_FALSE(WinIsWindow(hab, frame));
    }
    EXPECT_FALSE(testenv::FileExists(program.log("$$$tmp$$.000"))) << deleting;
    EXPECT_EQ(ReadFile(path), Lines(1, 3)) << deleting;
    // The lock is free again: the next reader gets it.
    EXPECT_EQ(CountLines(path.c_str()), 3u) << deleting;
  }
}

}  // namespace
}  // namespace listtest
