// Totalling when memory runs out: this test program replaces the nothrow
// allocation so that it fails on demand for the records of the site list.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <string>

#include "pmwin.h"
#include "program_fixture.h"
#include "site_text.h"
#include "site_totals.h"

namespace {
std::atomic<bool> failSiteRecords{false};
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (failSiteRecords && size == sizeof(SiteTotal)) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

using testenv::ReadFile;
using testenv::WriteFile;

class OutOfMemoryTest : public ::testing::Test {
 protected:
  OutOfMemoryTest() { dir_.SetTime(testenv::MakeTime(1997, 5, 20, 10, 0)); }
  ~OutOfMemoryTest() override { failSiteRecords = false; }
  testenv::ProgramDirFixture dir_;
  testenv::MessageBoxRecorder boxes_;
};

TEST_F(OutOfMemoryTest, ReadingTheTotalsStopsTheRun) {
  const std::string totals = "05/01/97\x04" "09:00am\x04" "a\x04" "1\x04\r\n";
  const std::string log = "05/02/97\x04" "10:00am\x04" "b\x04\r\n";
  WriteFile(SigSitesTotPath, totals);
  WriteFile(SigSitesLogPath, log);
  failSiteRecords = true;
  EXPECT_EQ(TotalSites(nullptr), 0u);
  failSiteRecords = false;
  std::vector<std::string> expected = {
      "Error allocating the memory needed to read the significant site \"Totals\" information."};
  EXPECT_EQ(boxes_.texts(), expected);
  EXPECT_EQ(boxes_.boxes()[0].style, MB_OK | MB_ERROR);
  EXPECT_EQ(ReadFile(SigSitesTotPath), totals);
  EXPECT_EQ(ReadFile(SigSitesLogPath), log);
}

TEST_F(OutOfMemoryTest, MergingTheLogStopsTheRun) {
  const std::string log = "05/02/97\x04" "10:00am\x04" "b\x04\r\n";
  WriteFile(SigSitesLogPath, log);
  failSiteRecords = true;
  EXPECT_EQ(TotalSites(nullptr), 0u);
  failSiteRecords = false;
  std::vector<std::string> expected = {
      "Error allocating the memory needed to read the significant site \"Log\" information."};
  EXPECT_EQ(boxes_.texts(), expected);
  EXPECT_FALSE(testenv::FileExists(SigSitesTotPath));
  EXPECT_EQ(ReadFile(SigSitesLogPath), log);
}

}  // namespace
