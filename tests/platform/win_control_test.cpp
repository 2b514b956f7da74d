// Controls: buttons (auto check boxes, radio groups, push buttons), entry fields,
// multi-line entry fields and static controls, with their notifications.
#include "win_test_util.h"

using wintest::WinTest;

namespace {

struct Note {
  ULONG msg;
  USHORT id, code;
  bool operator==(const Note&) const = default;
};
std::vector<Note> notes;

MRESULT EXPENTRY OwnerProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL) notes.push_back({msg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)});
  if (msg == WM_COMMAND) notes.push_back({msg, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2)});
  return WinDefWindowProc(h, msg, mp1, mp2);
}

class ControlTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    notes.clear();
    WinRegisterClass(hab, "Owner", OwnerProc, 0, 0);
    owner = Track(WinCreateWindow(HWND_DESKTOP, "Owner", "", WS_VISIBLE, 0, 0, 300, 200, 0, HWND_TOP, 1, nullptr, nullptr));
  }
  HWND Make(PCSZ cls, PCSZ text, ULONG style, ULONG id, PVOID ctl = nullptr) {
    return WinCreateWindow(owner, cls, text, WS_VISIBLE | style, 10, 10, 80, 20, owner, HWND_BOTTOM, id, ctl, nullptr);
  }
  ULONG Check(HWND b) { return LONGFROMMR(WinSendMsg(b, BM_QUERYCHECK, MPVOID, MPVOID)); }
  HWND owner = 0;
};

TEST_F(ControlTest, AutoCheckBoxAndPushButtonClicks) {
  HWND box = Make(WC_BUTTON, "~Box", BS_AUTOCHECKBOX, 11);
  HWND push = Make(WC_BUTTON, "Push", BS_PUSHBUTTON, 12);
  WinSendMsg(box, BM_CLICK, MPVOID, MPVOID);
  EXPECT_EQ(Check(box), 1u);
  WinSendMsg(box, BM_CLICK, MPVOID, MPVOID);
  EXPECT_EQ(Check(box), 0u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(1), MPVOID)), 0u);  // the previous state
  WinSendMsg(push, BM_CLICK, MPVOID, MPVOID);
  Drain();  // push buttons post their command
  std::vector<Note> expected = {
      {WM_CONTROL, 11, BN_CLICKED}, {WM_CONTROL, 11, BN_CLICKED}, {WM_COMMAND, 12, CMDSRC_PUSHBUTTON}};
  EXPECT_EQ(notes, expected);
  // A disabled button does nothing.
  notes.clear();
  WinEnableWindow(box, FALSE);
  WinSendMsg(box, BM_CLICK, MPVOID, MPVOID);
  EXPECT_EQ(Check(box), 1u);
  EXPECT_TRUE(notes.empty());
}

TEST_F(ControlTest, AutoRadioButtonsKeepTheirGroup) {
  HWND a = Make(WC_BUTTON, "A", BS_AUTORADIOBUTTON | WS_GROUP, 21);
  HWND b = Make(WC_BUTTON, "B", BS_AUTORADIOBUTTON, 22);
  HWND c = Make(WC_BUTTON, "C", BS_AUTORADIOBUTTON, 23);
  HWND d = Make(WC_BUTTON, "D", BS_AUTORADIOBUTTON | WS_GROUP, 24);  // a group of its own
  struct Row {
    HWND click;
    std::vector<ULONG> checks;
  } rows[] = {
      {a, {1, 0, 0, 0}}, {c, {0, 0, 1, 0}}, {d, {0, 0, 1, 1}}, {b, {0, 1, 0, 1}},
  };
  for (const Row& r : rows) {
    WinSendMsg(r.click, BM_CLICK, MPVOID, MPVOID);
    EXPECT_EQ((std::vector<ULONG>{Check(a), Check(b), Check(c), Check(d)}), r.checks);
  }
  EXPECT_EQ(LONGFROMMR(WinSendMsg(a, BM_QUERYCHECKINDEX, MPVOID, MPVOID)), 1u);
}

TEST_F(ControlTest, IconButtonTakesItsImageFromControlData) {
  HPOINTER icon = WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONINFORMATION, FALSE);
  BTNCDATA cd{sizeof(BTNCDATA), 0, 0, icon};
  HWND b = Make(WC_BUTTON, "", BS_PUSHBUTTON | BS_ICON | BS_NOBORDER | BS_NOPOINTERFOCUS, 31, &cd);
  ASSERT_NE(b, 0u);
  WinSendMsg(b, BM_CLICK, MPVOID, MPVOID);
  Drain();
  EXPECT_EQ(notes, (std::vector<Note>{{WM_COMMAND, 31, CMDSRC_PUSHBUTTON}}));
}

TEST_F(ControlTest, EntryFieldLimitChangesAndTyping) {
  HWND ef = Make(WC_ENTRYFIELD, "http://www.", ES_MARGIN, 41);
  char buf[64];
  WinSendMsg(ef, EM_SETTEXTLIMIT, MPFROMSHORT(8), MPVOID);
  WinQueryWindowText(ef, sizeof(buf), buf);
  EXPECT_STREQ(buf, "http://w");  // cut to the new limit
  notes.clear();
  WinSetWindowText(ef, "abcdefghijk");
  WinQueryWindowText(ef, sizeof(buf), buf);
  EXPECT_STREQ(buf, "abcdefgh");
  EXPECT_EQ(notes, (std::vector<Note>{{WM_CONTROL, 41, EN_CHANGE}}));
  WinSetWindowText(ef, "ab");
  WinSetFocus(HWND_DESKTOP, ef);
  WinSendMsg(ef, EM_SETSEL, MPFROM2SHORT(2, 2), MPVOID);
  PmSimulateKey(ef, KC_CHAR, 'c', 0);
  WinQueryWindowText(ef, sizeof(buf), buf);
  EXPECT_STREQ(buf, "abc");
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(ef, EM_QUERYCHANGED, MPVOID, MPVOID)));
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(ef, EM_QUERYCHANGED, MPVOID, MPVOID)));
  HWND ro = Make(WC_ENTRYFIELD, "fixed", ES_READONLY, 42);
  PmSimulateKey(ro, KC_CHAR, 'x', 0);
  WinQueryWindowText(ro, sizeof(buf), buf);
  EXPECT_STREQ(buf, "fixed");
  // Bytes that are not UTF-8 come back unchanged.
  WinSendMsg(ef, EM_SETTEXTLIMIT, MPFROMSHORT(40), MPVOID);
  WinSetWindowText(ef, "caf\xe9 \xc3\xa9");
  WinQueryWindowText(ef, sizeof(buf), buf);
  EXPECT_STREQ(buf, "caf\xe9 \xc3\xa9");  // shown with a Latin-1 fallback, kept as set
}

TEST_F(ControlTest, MultiLineEntryField) {
  HWND mle = Make(WC_MLE, "", MLS_READONLY | MLS_VSCROLL | MLS_WORDWRAP, 51);
  WinSetWindowText(mle, "HTTP/1.0 200 OK\r\nServer: x\r\n");
  EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLENGTH, MPVOID, MPVOID)), 28u);
  char buf[64];
  WinQueryWindowText(mle, sizeof(buf), buf);
  EXPECT_STREQ(buf, "HTTP/1.0 200 OK\r\nServer: x\r\n");
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(mle, MLM_QUERYREADONLY, MPVOID, MPVOID)));
  WinSendMsg(mle, MLM_SETREADONLY, MPFROMSHORT(FALSE), MPVOID);
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(mle, MLM_QUERYREADONLY, MPVOID, MPVOID)));
  WinSetWindowText(mle, "");
  EXPECT_EQ(WinQueryWindowTextLength(mle), 0);
}

TEST_F(ControlTest, StaticTextAndIcon) {
  HWND text = Make(WC_STATIC, "Current Today", SS_TEXT | DT_RIGHT, 61);
  char buf[32];
  WinSetWindowText(text, "3 Days Old");
  WinQueryWindowText(text, sizeof(buf), buf);
  EXPECT_STREQ(buf, "3 Days Old");
  HWND icon = Make(WC_STATIC, "", SS_ICON, 62);
  HPOINTER p1 = WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONERROR, FALSE);
  HPOINTER p2 = WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONWARNING, FALSE);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(icon, SM_SETHANDLE, MPFROMLONG(p1), MPVOID)), 0u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(icon, SM_SETHANDLE, MPFROMLONG(p2), MPVOID)), p1);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(icon, SM_QUERYHANDLE, MPVOID, MPVOID)), p2);
  EXPECT_NE(Make(WC_STATIC, "Group", SS_GROUPBOX, 63), 0u);
}

}  // namespace
