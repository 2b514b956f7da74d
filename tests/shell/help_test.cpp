#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "help.h"
#include "pmhelp.h"
#include "resource_ids.h"
#include "shell_fixture.h"

namespace {

// The help library as installed beside the program.
class HelpTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    const char* dist = std::getenv("LUMIVANE_DIST_DIR");
    ASSERT_NE(dist, nullptr);
    setenv("HELP", dist, 1);
  }
};

TEST_F(HelpTest, KeysAndCommandsShowTheirPanels) {
  StartMainWindow();
  EXPECT_TRUE(boxes.boxes().empty());
  const HWND instance = WinQueryHelpInstance(frame);
  ASSERT_NE(instance, 0u);
  EXPECT_EQ(PmHelpQueryShown(instance), -1);
  // F1 in the toolbar is command 295: the contents, not a panel.
  ASSERT_TRUE(PmSimulateKey(WinWindowFromID(ToolbarDialog, CMD_JUMPLIST), KC_VIRTUALKEY, 0, VK_F1));
  Drain();
  EXPECT_EQ(PmHelpQueryShown(instance), 0);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_HELP_BUTTONS), MPVOID);
  EXPECT_EQ(PmHelpQueryShown(instance), HELP_PANEL_BUTTONS);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_HELP_MAINMENU), MPVOID);
  EXPECT_EQ(PmHelpQueryShown(instance), HELP_PANEL_MAINMENU);
}

TEST_F(HelpTest, TheLibraryHasEveryPanelTheProgramNames) {
  StartMainWindow();
  const HWND instance = WinQueryHelpInstance(frame);
  ASSERT_NE(instance, 0u);
  for (ULONG panel : {100u, 200u, 290u, 291u, 295u, 296u, 300u, 400u, 900u, 2300u, 2500u}) {
    ShowHelpPanel(panel);
    EXPECT_EQ(PmHelpQueryShown(instance), LONG(panel));
  }
}

}  // namespace
