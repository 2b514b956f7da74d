#include "prune.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "pmwin.h"
#include "program_fixture.h"

namespace {

using testenv::FileExists;
using testenv::ReadFile;
using testenv::WriteFile;

std::string Lines(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) {
    text += "Page " + std::to_string(i) + " \x04 http://h/" + std::to_string(i) + " \x04 1997/03/01 \x04 02:05pm \x04\r\n";
  }
  return text;
}

bool NoTempFileIn(const std::string& dir) {
  for (int n = 0; n < 3; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/$$$tmp$$.%03d", n);
    if (FileExists(dir + name)) return false;
  }
  return true;
}

class PruneTest : public ::testing::Test {
 protected:
  testenv::ProgramDirFixture dir_;
  testenv::MessageBoxRecorder boxes_;
};

TEST_F(PruneTest, KeepsTheNewestLinesInOrder) {
  struct Case {
    int lines;
    LONG keep;
    LONG count;
    std::string expected;
  } cases[] = {
      {61, 40, 61, Lines(22, 61)},
      {40, 40, 40, Lines(1, 40)},
      {30, 40, 30, Lines(1, 30)},
      {60, 40, 100, ""},
      {50, 0, 50, ""},
  };
  for (const Case& c : cases) {
    WriteFile(JumpListPath, Lines(1, c.lines));
    EXPECT_EQ(PruneJumpList(JumpListPath, c.keep, c.count), 1u);
    EXPECT_EQ(ReadFile(JumpListPath), c.expected) << c.lines << " lines, keep " << c.keep << ", count " << c.count;
    EXPECT_TRUE(NoTempFileIn(ProgramDir));
  }
  EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(PruneTest, ALongLineCountsAsSeveralPieces) {
  std::string longLine = std::string(1500, 'L') + "\r\n";  // pieces of 1,022, then 480
  WriteFile(JumpListPath, longLine + Lines(1, 2));
  EXPECT_EQ(PruneJumpList(JumpListPath, 2, 3), 1u);
  EXPECT_EQ(ReadFile(JumpListPath), std::string(478, 'L') + "\r\n" + Lines(1, 2));
}

TEST_F(PruneTest, ANulByteInALineIsCopiedAndJoinsNoLines) {
  const char kDamaged[] = "Page 2 \x04 http://h/2\0x \x04 1997/03/01 \x04 02:05pm \x04\r\n";
  std::string damaged(kDamaged, sizeof kDamaged - 1);
  WriteFile(JumpListPath, Lines(1, 1) + damaged + Lines(3, 4));
  EXPECT_EQ(PruneJumpList(JumpListPath, 3, 4), 1u);
  EXPECT_EQ(ReadFile(JumpListPath), damaged + Lines(3, 4));
}

TEST_F(PruneTest, MissingJumpListIsReportedAndTheTempFileDeleted) {
  EXPECT_EQ(PruneJumpList(JumpListPath, 40, 61), 0u);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.texts()[0], std::string("Error pruning URL log.  Could not open (") + JumpListPath + ").");
  EXPECT_EQ(boxes_.boxes()[0].style, MB_OK | MB_ERROR);
  EXPECT_FALSE(FileExists(JumpListPath));
  EXPECT_TRUE(NoTempFileIn(ProgramDir));
}

TEST_F(PruneTest, AFailingCopyIsReportedAndLeavesTheFile) {
  WriteFile(JumpListPath, Lines(1, 61));
  ASSERT_EQ(chmod(JumpListPath, 0444), 0);  // the copy refuses a read-only target
  EXPECT_EQ(PruneJumpList(JumpListPath, 40, 61), 0u);
  ASSERT_EQ(boxes_.texts().size(), 1u);
  std::string temp = dir_.program("$$$tmp$$.000");
  EXPECT_EQ(boxes_.texts()[0], "Error (5) updating log file (" + std::string(JumpListPath) +
                                   ").  Could not copy data from file (" + temp + ").");
  EXPECT_EQ(ReadFile(JumpListPath), Lines(1, 61));
  EXPECT_FALSE(FileExists(temp));
}

TEST_F(PruneTest, AFailingWriteOfTheTempFileChangesNothing) {
  WriteFile(JumpListPath, Lines(1, 61));
  {
    testenv::FileSizeLimit full(200);
    EXPECT_EQ(PruneJumpList(JumpListPath, 40, 61), 0u);
  }
  std::string temp = dir_.program("$$$tmp$$.000");
  ASSERT_EQ(boxes_.texts().size(), 1u);
  EXPECT_EQ(boxes_.texts()[0],
            "Error pruning log (" + std::string(JumpListPath) + ").  Could not write to temp file (" + temp + ").");
  EXPECT_EQ(ReadFile(JumpListPath), Lines(1, 61));
  EXPECT_FALSE(FileExists(temp));
}

TEST_F(PruneTest, AllTemporaryNamesTakenChangesNothing) {
  for (int n = 0; n <= 999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "$$$tmp$$.%03d", n);
    WriteFile(dir_.program(name), "taken");
  }
  WriteFile(JumpListPath, Lines(1, 61));
  EXPECT_EQ(PruneJumpList(JumpListPath, 40, 61), 0u);
  std::string last = dir_.program("$$$tmp$$.999");
  ASSERT_EQ(boxes_.texts().size(), 1u);
  EXPECT_EQ(boxes_.texts()[0],
            "Error pruning log (" + std::string(JumpListPath) + ").  Could not open temp file (" + last + ").");
  EXPECT_EQ(ReadFile(JumpListPath), Lines(1, 61));
  EXPECT_EQ(ReadFile(last), "taken");  // someone else's file is neither written nor deleted
}

}  // namespace
