#include "program_paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

TEST(ProgramPaths, DerivedFromTheExecutableKeepingCase) {
  char tooLong[300];
  ASSERT_EQ(SetProgramPaths("/Opt/Apps/Lumivane/lumivane", tooLong, sizeof tooLong), 1u);
  EXPECT_STREQ(ProgramDir, "/Opt/Apps/Lumivane");
  EXPECT_STREQ(ProfilePath, "/Opt/Apps/Lumivane/lumivane.ini");
  EXPECT_STREQ(LogDir, "/Opt/Apps/Lumivane/log");
  EXPECT_STREQ(BooksDir, "/Opt/Apps/Lumivane/books");
  EXPECT_STREQ(CacheDir, "/Opt/Apps/Lumivane/cache");
  EXPECT_STREQ(FolderCacheDir, "/Opt/Apps/Lumivane/fldcache");
  EXPECT_STREQ(AgentDir, "/Opt/Apps/Lumivane/sorbin");
  EXPECT_STREQ(SigSitesLogPath, "/Opt/Apps/Lumivane/log/sigsites.log");
  EXPECT_STREQ(SigSitesTotPath, "/Opt/Apps/Lumivane/log/sigsites.tot");
  EXPECT_STREQ(JumpListPath, "/Opt/Apps/Lumivane/log/MAINLOG.FIL");
}

TEST(ProgramPaths, WithoutSlashTheCurrentDirectory) {
  char tooLong[300];
  ASSERT_EQ(SetProgramPaths("lumivane", tooLong, sizeof tooLong), 1u);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  if (std::string(cwd).size() + 20 < kProgramPathSize) {
    EXPECT_STREQ(ProgramDir, cwd);
  }
}

TEST(ProgramPaths, APathThatDoesNotFitChangesNothing) {
  char tooLong[300];
  ASSERT_EQ(SetProgramPaths("/keep/lumivane", tooLong, sizeof tooLong), 1u);
  // The directory fits 250 characters, but its significant sites totals path not.
  std::string dir = "/" + std::string(240, 'd');
  EXPECT_EQ(SetProgramPaths((dir + "/lumivane").c_str(), tooLong, sizeof tooLong), 0u);
  EXPECT_EQ(std::string(tooLong).rfind(dir, 0), 0u);
  EXPECT_STREQ(ProgramDir, "/keep");
  EXPECT_STREQ(JumpListPath, "/keep/log/MAINLOG.FIL");
}

}  // namespace
