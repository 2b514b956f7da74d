// Dialogs: dialog units, templates, WM_INITDLG, Enter and Esc, tab order, dialog
// item calls, and a dialog asked for by another thread.
#include <algorithm>
#include <atomic>
#include <thread>

#include "pmres.h"
#include "win_test_util.h"

using wintest::WinTest;

namespace {

const ULONG kDialog = 700;

void RegisterTestDialog() {
  PmDlgTemplate t{kDialog, "Test dialog", 0, 0, 160, 80, WS_VISIBLE, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, {}};
  t.items = {
      {WC_STATIC, "Label", 101, 5, 60, 60, 10, WS_VISIBLE | SS_TEXT | DT_LEFT},
      {WC_ENTRYFIELD, "text", 102, 10, 40, 100, 12, WS_VISIBLE | WS_TABSTOP | ES_MARGIN},
      {WC_BUTTON, "~Check", 103, 10, 25, 60, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
      {WC_BUTTON, "OK", 157, 10, 5, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT},
      {WC_BUTTON, "Cancel", 158, 60, 5, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
  };
  PmRegisterDialog(0, t);
}

struct Script {
  ULONG fs;
  USHORT ch, vk;
};
Script script;
PVOID initParams = nullptr;
HWND focusAtInit = 0;

MRESULT EXPENTRY KeyDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      initParams = mp2;
      focusAtInit = HWNDFROMMP(mp1);
      WinPostMsg(hwnd, WM_USER, MPVOID, MPVOID);
      return MRFROMLONG(FALSE);
    case WM_USER:
      // The user presses a key in the entry field.
      PmSimulateKey(WinWindowFromID(hwnd, 102), script.fs, script.ch, script.vk);
      return 0;
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

TEST(DialogUnits, TwoPixelsPerUnitAt96Dpi) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  struct Row {
    LONG units, pixels;
  } rows[] = {{0, 0}, {1, 2}, {23, 46}, {162, 324}, {-5, -10}};
  for (const Row& r : rows) {
    EXPECT_EQ(PmDialogUnitsToPixelsX(r.units), r.pixels);
    EXPECT_EQ(PmDialogUnitsToPixelsY(r.units), r.pixels);
  }
  WinDestroyMsgQueue(hmq);
}

TEST_F(WinTest, EnterPressesTheDefaultButtonAndEscCancels) {
  RegisterTestDialog();
  int param = 0;
  struct Row {
    Script key;
    ULONG result;
  } rows[] = {
      {{KC_VIRTUALKEY | KC_CHAR, '\r', VK_NEWLINE}, 157},
      {{KC_VIRTUALKEY | KC_CHAR, '\r', VK_ENTER}, 157},
      {{KC_VIRTUALKEY | KC_CHAR, 0x1B, VK_ESC}, DID_CANCEL},
  };
  for (const Row& r : rows) {
    script = r.key;
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, KeyDlgProc, 0, kDialog, &param), r.result);
    EXPECT_EQ(initParams, &param);
    EXPECT_NE(focusAtInit, 0u);
  }
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, KeyDlgProc, 0, 9999, nullptr), DID_ERROR);
}

TEST_F(WinTest, TemplateInDialogUnitsAndTabOrder) {
  RegisterTestDialog();
  HWND dlg = Track(WinLoadDlg(HWND_DESKTOP, 0, WinDefDlgProc, 0, kDialog, nullptr));
  ASSERT_NE(dlg, 0u);
  SWP swp;
  HWND entry = WinWindowFromID(dlg, 102);
  ASSERT_TRUE(WinQueryWindowPos(entry, &swp));
  // The items sit inside the dialog border: the same offset on both axes.
  LONG border = swp.x - 20;
  EXPECT_EQ(swp.y, 80 + border);
  EXPECT_EQ(swp.cx, 200);
  EXPECT_EQ(swp.cy, 24);
  RECTL r;
  WinQueryWindowRect(dlg, &r);
  EXPECT_EQ(r.xRight, 320 + 2 * border);
  EXPECT_EQ(r.yTop, 160 + 2 * border);
  char title[32];
  WinQueryWindowText(dlg, sizeof(title), title);
  EXPECT_STREQ(title, "Test dialog");
  // Tab walks the tab stops in template order and skips the static text.
  WinSetFocus(HWND_DESKTOP, entry);
  struct Row {
    USHORT vk;
    ULONG expectedId;
  } rows[] = {{VK_TAB, 103}, {VK_TAB, 157}, {VK_TAB, 158}, {VK_TAB, 102}, {VK_BACKTAB, 158}};
  for (const Row& row : rows) {
    PmSimulateKey(WinQueryFocus(HWND_DESKTOP), KC_VIRTUALKEY, 0, row.vk);
    EXPECT_EQ(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID), row.expectedId);
  }
}

TEST_F(WinTest, DialogsOpenCentredOnTheirOwnerAndFloatWithIt) {
  RegisterTestDialog();
  const LONG desktopW = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG desktopH = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  ULONG fcf = FCF_DLGBORDER;
  HWND client = 0;
  HWND owner = Track(WinCreateStdWindow(HWND_DESKTOP, WS_TOPMOST, &fcf, WC_STATIC, "", 0, 0, 0, &client));
  struct Row {
    const char* what;
    LONG x, y;
    BOOL shown;
    bool onOwner;  // else centred on the desktop
  } rows[] = {
      {"owner in the middle", 300, 250, TRUE, true},
      {"owner at the lower left: the dialog stays on the screen", 0, 0, TRUE, true},
      {"owner at the upper right", desktopW - 100, desktopH - 40, TRUE, true},
      {"hidden owner: the desktop", 300, 250, FALSE, false},
  };
  for (const Row& r : rows) {
    WinSetWindowPos(owner, 0, r.x, r.y, 100, 40, SWP_MOVE | SWP_SIZE | (r.shown ? SWP_SHOW : SWP_HIDE));
    HWND dlg = Track(WinLoadDlg(HWND_DESKTOP, client, WinDefDlgProc, 0, kDialog, nullptr));
    ASSERT_NE(dlg, 0u);
    SWP swp;
    WinQueryWindowPos(dlg, &swp);
    const LONG cx = r.onOwner ? r.x + 50 : desktopW / 2, cy = r.onOwner ? r.y + 20 : desktopH / 2;
    const LONG x = std::clamp<LONG>(cx - swp.cx / 2, 0, desktopW - swp.cx);
    const LONG y = std::clamp<LONG>(cy - swp.cy / 2, 0, desktopH - swp.cy);
    EXPECT_NEAR(swp.x, x, 1) << r.what;
    EXPECT_NEAR(swp.y, y, 1) << r.what;
    // A dialog of a floating window floats too, or it would open behind it.
    EXPECT_TRUE(WinQueryWindowULong(dlg, QWL_STYLE) & WS_TOPMOST) << r.what;
    WinDestroyWindow(dlg);
  }
  HWND plain = Track(WinLoadDlg(HWND_DESKTOP, 0, WinDefDlgProc, 0, kDialog, nullptr));
  EXPECT_FALSE(WinQueryWindowULong(plain, QWL_STYLE) & WS_TOPMOST);
}

TEST_F(WinTest, DialogItemCalls) {
  RegisterTestDialog();
  HWND dlg = Track(WinLoadDlg(HWND_DESKTOP, 0, WinDefDlgProc, 0, kDialog, nullptr));
  char buf[16];
  EXPECT_EQ(WinQueryDlgItemText(dlg, 102, sizeof(buf), buf), 4u);
  EXPECT_STREQ(buf, "text");
  EXPECT_TRUE(WinSetDlgItemText(dlg, 102, "65535"));
  EXPECT_EQ(WinQueryDlgItemText(dlg, 102, sizeof(buf), buf), 5u);
  EXPECT_STREQ(buf, "65535");
  EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dlg, 103, BM_QUERYCHECK, MPVOID, MPVOID)), 0u);
  WinSendDlgItemMsg(dlg, 103, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dlg, 103, BM_QUERYCHECK, MPVOID, MPVOID)), 1u);
  EXPECT_EQ(WinQueryDlgItemText(dlg, 999, sizeof(buf), buf), 0u);
  EXPECT_STREQ(buf, "");
}

MRESULT EXPENTRY DismissAtOnce(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) {
    WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(LONGFROMMP(mp2)), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    return MRFROMLONG(FALSE);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(WinTest, DialogOfAnotherThreadRunsOnTheMainThread) {
  RegisterTestDialog();
  std::atomic<ULONG> result{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    HAB h = WinInitialize(0);
    HMQ q = WinCreateMsgQueue(h, 0);
    result = WinDlgBox(HWND_DESKTOP, 0, DismissAtOnce, 0, kDialog, MPFROMLONG(333));
    WinDestroyMsgQueue(q);
    done = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(result.load(), 333u);
}

}  // namespace
