// Modules: loading by path, entries by name and by number, failures.
#include <string>

#include "gtest/gtest.h"
#include "pmdos.h"

namespace {

TEST(DosModule, LoadQueryAndFree) {
  HMODULE hmod = 0, again = 0;
  char failed[100] = "";
  ASSERT_EQ(DosLoadModule(failed, sizeof failed, DOS_MODULE_FIXTURE, &hmod), NO_ERROR);
  ASSERT_EQ(DosLoadModule(failed, sizeof failed, DOS_MODULE_FIXTURE, &again), NO_ERROR);
  EXPECT_EQ(again, hmod);
  PFN byName = nullptr, byNumber = nullptr;
  ASSERT_EQ(DosQueryProcAddr(hmod, 0, "EditCurrentUrl", &byName), NO_ERROR);
  EXPECT_EQ(byName(), 41);
  ASSERT_EQ(DosQueryProcAddr(hmod, 3, nullptr, &byNumber), NO_ERROR);
  EXPECT_EQ(byNumber(), 3);
  EXPECT_EQ(DosQueryProcAddr(hmod, 0, "Missing", &byName), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(DosQueryProcAddr(hmod, 9, nullptr, &byName), ERROR_PROC_NOT_FOUND);
  // Each load is given back by its own free.
  EXPECT_EQ(DosFreeModule(hmod), NO_ERROR);
  EXPECT_EQ(DosQueryProcAddr(hmod, 3, nullptr, &byNumber), NO_ERROR);
  EXPECT_EQ(DosFreeModule(hmod), NO_ERROR);
  EXPECT_EQ(DosFreeModule(hmod), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosQueryProcAddr(hmod, 3, nullptr, &byNumber), ERROR_INVALID_HANDLE);
}

TEST(DosModule, MissingModuleNamesItselfInTheCutBuffer) {
  HMODULE hmod = 0;
  const std::string path = std::string(LUMIVANE_TEST_DIR) + "/velkoran.dll";
  char failed[500] = "";
  EXPECT_EQ(DosLoadModule(failed, sizeof failed, path.c_str(), &hmod), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(std::string(failed), path);
  char cut[6] = "";
  EXPECT_EQ(DosLoadModule(cut, sizeof cut, path.c_str(), &hmod), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(std::string(cut), path.substr(0, 5));
}

}  // namespace
