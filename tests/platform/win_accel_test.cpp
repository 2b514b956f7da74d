// Accelerators: keys turned into WM_COMMAND, WM_SYSCOMMAND or WM_HELP for the frame
// whose table has them; other keys stay WM_CHAR.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "pmres.h"
#include "win_internal.h"
#include "win_test_util.h"

using wintest::WinTest;

namespace {

const ACCEL kTable[] = {
    {AF_VIRTUALKEY | AF_ALT, VK_F4, 210}, {AF_VIRTUALKEY, VK_F1, 295}, {AF_VIRTUALKEY, VK_F5, 201},
    {AF_CHAR | AF_CONTROL, 'B', 203},     {AF_CHAR | AF_CONTROL, 'b', 203}, {AF_VIRTUALKEY | AF_SYSCOMMAND, VK_ESC, SC_CLOSE},
    {AF_VIRTUALKEY | AF_HELP, VK_F2, 999},
};

TEST_F(WinTest, KeysBecomeCommands) {
  HACCEL table = PmCreateAccelTable(kTable, sizeof(kTable) / sizeof(kTable[0]));
  struct Row {
    const char* name;
    ULONG fs;
    USHORT ch, vk;
    ULONG msg;
    USHORT cmd;
  } rows[] = {
      {"Alt+F4", KC_VIRTUALKEY | KC_ALT, 0, VK_F4, WM_COMMAND, 210},
      {"F1", KC_VIRTUALKEY, 0, VK_F1, WM_COMMAND, 295},
      {"Ctrl+b", KC_CHAR | KC_CTRL, 'b', 0, WM_COMMAND, 203},
      {"Ctrl+Shift+B", KC_CHAR | KC_CTRL | KC_SHIFT, 'B', 0, WM_COMMAND, 203},
      {"Esc", KC_VIRTUALKEY | KC_CHAR, 0x1B, VK_ESC, WM_SYSCOMMAND, SC_CLOSE},
      {"F2", KC_VIRTUALKEY, 0, VK_F2, WM_HELP, 999},
      {"b alone", KC_CHAR, 'b', 0, WM_CHAR, 0},
      {"Shift+F5", KC_VIRTUALKEY | KC_SHIFT, 0, VK_F5, WM_CHAR, 0},
      {"F1 released", KC_VIRTUALKEY | KC_KEYUP, 0, VK_F1, WM_CHAR, 0},
      {"Ctrl+Alt+b", KC_CHAR | KC_CTRL | KC_ALT, 'b', 0, WM_CHAR, 0},
  };
  for (const Row& r : rows) {
    QMSG q{0x99, WM_CHAR, MPFROMSH2CH(r.fs, 1, 0), MPFROM2SHORT(r.ch, r.vk), 0, {0, 0}, 0};
    BOOL translated = WinTranslateAccel(hab, 0x1234, table, &q);
    EXPECT_EQ(translated != 0, r.msg != WM_CHAR) << r.name;
    EXPECT_EQ(q.msg, r.msg) << r.name;
    if (translated) {
      EXPECT_EQ(q.hwnd, 0x1234u) << r.name;
      EXPECT_EQ(SHORT1FROMMP(q.mp1), r.cmd) << r.name;
      EXPECT_EQ(SHORT1FROMMP(q.mp2), CMDSRC_ACCELERATOR) << r.name;
    }
  }
  WinDestroyAccelTable(table);
}

std::vector<std::pair<ULONG, USHORT>> got;
MRESULT EXPENTRY ClientProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND || msg == WM_CHAR) got.push_back({msg, SHORT1FROMMP(msg == WM_CHAR ? mp2 : mp1)});
  if (msg == WM_CHAR) return MRFROMLONG(TRUE);
  return WinDefWindowProc(h, msg, mp1, mp2);
}

TEST_F(WinTest, FrameTableTurnsKeysOfItsChildrenIntoClientCommands) {
  PmRegisterAccelTable(0, PmAccelTemplate{150, std::vector<ACCEL>(std::begin(kTable), std::end(kTable))});
  WinRegisterClass(hab, "AccelClient", ClientProc, 0, 0);
  ULONG fcf = FCF_DLGBORDER | FCF_ACCELTABLE;
  HWND client = 0;
  HWND frame = Track(WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "AccelClient", "", 0, 0, 150, &client));
  ASSERT_NE(frame, 0u);
  EXPECT_NE(WinQueryAccelTable(hab, frame), 0u);
  got.clear();
  PmSimulateKey(client, KC_CHAR | KC_CTRL, 'B', 0);
  PmSimulateKey(client, KC_CHAR, 'x', 0);
  Drain();
  // The command is posted to the frame, which passes it to its client.
  EXPECT_EQ(got, (std::vector<std::pair<ULONG, USHORT>>{{WM_CHAR, 'x'}, {WM_COMMAND, 203}}));
  // A table set on a dialog (WinSetAccelTable) works the same way.
  HACCEL t2 = PmCreateAccelTable(kTable, 2);
  EXPECT_TRUE(WinSetAccelTable(hab, t2, frame));
  EXPECT_EQ(WinQueryAccelTable(hab, frame), t2);
  EXPECT_EQ(WinLoadAccelTable(hab, 0, 4343), 0u);
}

// Keys as Qt delivers a person's key presses: every press is built at the same
// address, and a key the focus widget ignores is offered to its parents as well.
// Each press reaches the windows once: accelerators act every time, and a key no
// window takes goes up the owner chain once, not once more per parent widget.
TEST_F(WinTest, EveryQtKeyPressIsDeliveredOnce) {
  PmRegisterAccelTable(0, PmAccelTemplate{150, std::vector<ACCEL>(std::begin(kTable), std::end(kTable))});
  WinRegisterClass(hab, "AccelClient", ClientProc, 0, 0);
  ULONG fcf = FCF_DLGBORDER | FCF_ACCELTABLE;
  HWND client = 0;
  HWND frame = Track(WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "AccelClient", "", 0, 0, 150, &client));
  ASSERT_NE(frame, 0u);
  HWND field = WinCreateWindow(client, WC_ENTRYFIELD, "", WS_VISIBLE, 10, 10, 100, 20, client, HWND_TOP, 7, nullptr,
                               nullptr);
  ASSERT_NE(field, 0u);
  QWidget* widget = PmWidgetFromHwnd(field);
  ASSERT_NE(widget, nullptr);
  struct Row {
    const char* name;
    Qt::Key key;
    std::vector<std::pair<ULONG, USHORT>> each;  // what one press gives the client
  } rows[] = {
      {"F5, an accelerator", Qt::Key_F5, {{WM_COMMAND, 201}}},
      {"F7, taken by no window", Qt::Key_F7, {{WM_CHAR, 0}}},
  };
  for (const Row& r : rows) {
    got.clear();
    std::vector<std::pair<ULONG, USHORT>> expected;
    QKeyEvent press(QEvent::KeyPress, r.key, Qt::NoModifier);
    for (int i = 0; i < 3; ++i) {
      press.setAccepted(false);
      QApplication::sendEvent(widget, &press);
      expected.insert(expected.end(), r.each.begin(), r.each.end());
    }
    Drain();
    EXPECT_EQ(got, expected) << r.name;
  }
}

}  // namespace
