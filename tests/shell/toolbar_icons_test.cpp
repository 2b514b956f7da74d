#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "program_paths.h"
#include "resource_ids.h"
#include "shell_fixture.h"

namespace {

// "myicons" is read from the directory the program started in: each case starts
// in the test's folder.
class ToolbarIconsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_NE(getcwd(previousDir_, sizeof previousDir_), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    RememberStartDirectory();
  }
  void TearDown() override {
    ShellTest::TearDown();
    StartDirectory[0] = '\0';
    [[maybe_unused]] int back = chdir(previousDir_);
  }

  // A picture of the folder list button with the given icon list (none: no file).
  std::string FolderButtonWith(const char* iconList) {
    if (iconList)
      testenv::WriteFile(dir.file("myicons"), iconList);
    else
      unlink(dir.file("myicons").c_str());
    StartMainWindow();
    Drain();
    const std::string path = dir.file("button.png");
    EXPECT_TRUE(PmSaveWindowImage(WinWindowFromID(ToolbarDialog, CMD_FOLDERLIST), path.c_str()));
    CloseMainWindow();
    return testenv::ReadFile(path);
  }

 private:
  char previousDir_[4096];
};

TEST_F(ToolbarIconsTest, IconListReplacesTheBuiltInIconByWholeName) {
  const std::string icon = std::string(std::getenv("LUMIVANE_DIST_DIR")) + "/webicon.ico";
  const std::string builtIn = FolderButtonWith(nullptr);
  ASSERT_FALSE(builtIn.empty());
  EXPECT_TRUE(FolderButtonWith(("icon3   " + icon + "\r\n").c_str()) != builtIn) << "icon3 names ICON3";
  EXPECT_TRUE(FolderButtonWith(("ICON30 " + icon + "\nICON3X.ICO " + icon + "\n").c_str()) == builtIn)
      << "ICON30 and ICON3X.ICO are other names";
  EXPECT_TRUE(FolderButtonWith("ICON3 /no/such/icon.ico\n") == builtIn) << "an unloadable file keeps the built-in";
  // Finding the browser changes to the program directory; the list stays the one
  // of the start directory.
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_TRUE(FolderButtonWith(("ICON3 " + icon + "\n").c_str()) != builtIn) << "read from the start directory";
}

}  // namespace
