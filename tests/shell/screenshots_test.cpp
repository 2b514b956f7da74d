// Pictures of the toolbar in its four forms, of the strip naming a button, and of
// each popup menu. They go to LUMIVANE_SCREENSHOT_DIR when it is set (for people to
// look at), else into the test's own folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "menus.h"
#include "product_info.h"
#include "program_state.h"
#include "resource_ids.h"
#include "settings.h"
#include "shell_fixture.h"
#include "toolbar.h"

namespace {

class ScreenshotsTest : public ShellTest {
 protected:
  std::string Path(const std::string& name) {
    const char* dir = std::getenv("LUMIVANE_SCREENSHOT_DIR");
    return (dir && *dir ? std::string(dir) : this->dir.path()) + "/" + name + ".png";
  }

  // The width and height of a PNG file, from its header.
  static SIZEL PngSize(const std::string& path) {
    const std::string bytes = testenv::ReadFile(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return SIZEL{0, 0};
    auto be32 = [&](size_t at) {
      return LONG((unsigned char)bytes[at] << 24 | (unsigned char)bytes[at + 1] << 16 |
                  (unsigned char)bytes[at + 2] << 8 | (unsigned char)bytes[at + 3]);
    };
    return SIZEL{be32(16), be32(20)};
  }

  // Pictures are taken at the screen's pixels: twice the window's size at a scale
  // factor of 2.
  static double ScaleFactor() {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    return factor && *factor ? std::atof(factor) : 1.0;
  }

  // Saves the toolbar frame and checks that the picture is the frame's size.
  std::string SaveToolbar(const std::string& name) {
    Drain();
    const std::string path = Path(name);
    EXPECT_TRUE(PmSaveWindowImage(frame, path.c_str())) << name;
    const SIZEL size = PngSize(path);
    const SWP swp = FramePos();
    EXPECT_EQ(size.cx, LONG(swp.cx * ScaleFactor())) << name;
    EXPECT_EQ(size.cy, LONG(swp.cy * ScaleFactor())) << name;
    return testenv::ReadFile(path);
  }

  // One form of the toolbar; with the strip also the strip naming a button.
  void SaveForm(const std::string& form, bool strip, ULONG button) {
    const std::string empty = SaveToolbar("toolbar-" + form + (strip ? "" : "-nostrip"));
    if (!strip) return;
    ShowDescription(button);
    const std::string named = SaveToolbar("toolbar-" + form + "-description");
    EXPECT_TRUE(named != empty) << "the strip shows its text";
  }
};

TEST_F(ScreenshotsTest, ToolbarInItsFourForms) {
  for (LONG description : {1, 0}) {
    ProgramSettings.ToolBarDesc = description;
    StartMainWindow();
    SaveForm("horizontal", description == 1, CMD_JUMPLIST);  // descenders: j, p
    WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_FLIP), MPVOID);
    SaveForm("vertical", description == 1, CMD_FOLDERLIST);
    CloseMainWindow();
  }
}

TEST_F(ScreenshotsTest, EachPopupMenu) {
  StartMainWindow();
  std::string name;
  PmPopupMenuHook previous = PmSetPopupMenuHook([&](HWND menu) -> LONG {
    const std::string path = Path("menu-" + name);
    EXPECT_TRUE(PmSavePopupMenuImage(menu, path.c_str())) << name;
    const SIZEL size = PngSize(path);
    EXPECT_GT(size.cx, 40) << name;
    EXPECT_GT(size.cy, 10) << name;
    return 0;
  });
  name = "main";
  ShowMainMenu(client);
  name = "find";
  ShowFindMenu(client);
  name = "switch";
  ShowSwitchMenu(client);
  name = "help";
  ShowHelpMenu(client);
  PmSetPopupMenuHook(previous);
}

TEST_F(ScreenshotsTest, ProductInformation) {
  StartMainWindow();
  // Loaded modeless here so that its picture can be taken; the command shows it modal.
  HWND dialog = WinLoadDlg(HWND_DESKTOP, client, ProductInfoDlgProc, NULLHANDLE, IDD_PRODUCTINFO, nullptr);
  ASSERT_NE(dialog, 0u);
  char text[64] = "";
  WinQueryDlgItemText(dialog, IDC_PRODUCT_NAME, sizeof text, text);
  EXPECT_STREQ(text, "Quorrin Lumivane");
  WinQueryDlgItemText(dialog, IDC_PRODUCT_VERSION, sizeof text, text);
  EXPECT_STREQ(text, "Version 2.0");
  WinQueryWindowText(dialog, sizeof text, text);
  EXPECT_STREQ(text, "Product Information");
  Drain();
  EXPECT_TRUE(PmSaveWindowImage(dialog, Path("product-information").c_str()));
  WinDestroyWindow(dialog);
}

}  // namespace
