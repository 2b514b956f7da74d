// SetFolderIcon: the folder keeps its own copy of an ICO or PNG icon, one at a
// time; a file that is no icon is refused and the folder keeps the one it had.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "companion_loader.h"
#include "gtest/gtest.h"
#include "test_env.h"
#include "win_test_util.h"

namespace {

class FolderIcon : public wintest::WinTest {};

TEST_F(FolderIcon, TheFolderKeepsACopyOfTheIconItWasGiven) {
  testenv::MessageBoxRecorder boxes;
  SetCompanionDirectory(std::getenv("LUMIVANE_DIST_DIR"));
  auto setIcon = FindCompanionEntry(tavrile::SetFolderIcon, HWND_DESKTOP);
  ASSERT_NE(setIcon, nullptr);
  const std::string icons = std::string(std::getenv("LUMIVANE_SOURCE_DIR")) + "/src/resources/icons";
  const std::string folder = temp.file("news");
  mkdir(folder.c_str(), 0755);
  testenv::WriteFile(temp.file("copied.png"), testenv::ReadFile(icons + "/icon204.png"));
  testenv::WriteFile(temp.file("bogus.ico"), "not an icon at all");
  struct Case {
    std::string icon;
    ULONG result;
    const char* kept;  // the folder's icon file afterwards
    const char* gone;
  } cases[] = {
      {temp.file("copied.png"), 1, "icon.png", "icon.ico"},
      {icons + "/tavrile.ico", 1, "icon.ico", "icon.png"},
      {temp.file("bogus.ico"), 0, "icon.ico", "icon.png"},
      {temp.file("missing.png"), 0, "icon.ico", "icon.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    FolderIconRequest request{};
    request.iconPath = c.icon.c_str();
    request.folderDir = folder.c_str();
    EXPECT_EQ(setIcon(&request), c.result);
    EXPECT_TRUE(testenv::FileExists(folder + "/" + c.kept));
    EXPECT_FALSE(testenv::FileExists(folder + "/" + c.gone));
  }
  // The copy does not depend on where the icon came from.
  std::remove(temp.file("copied.png").c_str());
  EXPECT_EQ(testenv::ReadFile(folder + "/icon.ico"), testenv::ReadFile(icons + "/tavrile.ico"));
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.texts()[0], "The file " + temp.file("bogus.ico") + " is not an icon (ICO or PNG) that Lumivane can read.");
}

}  // namespace
