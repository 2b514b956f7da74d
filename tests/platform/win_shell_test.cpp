// The switch list and the process of a window, painting through GPI, pointers and
// icon files, the clipboard, and the file dialog and tracking hooks.
#include <unistd.h>

#include <cstring>

#include "pmgpi.h"
#include "win_test_util.h"

using wintest::WinTest;

namespace {

MRESULT EXPENTRY Plain(HWND h, ULONG m, MPARAM a, MPARAM b) { return WinDefWindowProc(h, m, a, b); }

TEST_F(WinTest, SwitchListHoldsTaskListFrames) {
  WinRegisterClass(hab, "Sw", Plain, 0, 0);
  ULONG listed = FCF_TITLEBAR | FCF_TASKLIST, unlisted = FCF_TITLEBAR;
  HWND c;
  HWND a = Track(WinCreateStdWindow(HWND_DESKTOP, 0, &listed, "Sw", "Netscape - [Page]", 0, 0, 1, &c));
  Track(WinCreateStdWindow(HWND_DESKTOP, 0, &unlisted, "Sw", "Hidden helper", 0, 0, 1, &c));
  ULONG n = WinQuerySwitchList(hab, nullptr, 0);
  ASSERT_EQ(n, 1u);
  std::vector<unsigned char> buf(sizeof(ULONG) + 2 * sizeof(SWENTRY));
  auto* block = reinterpret_cast<PSWBLOCK>(buf.data());
  EXPECT_EQ(WinQuerySwitchList(hab, block, static_cast<ULONG>(buf.size())), 1u);
  EXPECT_EQ(block->aswentry[0].swctl.hwnd, a);
  EXPECT_STREQ(block->aswentry[0].swctl.szSwtitle, "Netscape - [Page]");
  EXPECT_EQ(sizeof(SWENTRY), 100u);  // the size the program allocates per entry
  WinSetWindowText(a, "Netscape - [Other]");
  WinQuerySwitchList(hab, block, static_cast<ULONG>(buf.size()));
  EXPECT_STREQ(block->aswentry[0].swctl.szSwtitle, "Netscape - [Other]");
  EXPECT_EQ(WinQuerySwitchList(hab, block, sizeof(ULONG)), 0u);  // room for none
  PID pid = 0;
  TID tid = 0;
  EXPECT_TRUE(WinQueryWindowProcess(a, &pid, &tid));
  EXPECT_EQ(pid, static_cast<PID>(getpid()));
  EXPECT_FALSE(WinQueryWindowProcess(0x55, &pid, &tid));
}

TEST_F(WinTest, FillRectUsesLowerLeftOrigin) {
  HDC hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, 0);
  SIZEL size{0, 0};
  HPS hps = GpiCreatePS(hab, hdc, &size, PU_PELS | GPIA_ASSOC);
  BITMAPINFOHEADER2 bmi{};
  bmi.cbFix = sizeof(bmi);
  bmi.cx = 20;
  bmi.cy = 10;
  bmi.cPlanes = 1;
  bmi.cBitCount = 24;
  HBITMAP bmp = GpiCreateBitmap(hps, &bmi, 0, nullptr, nullptr);
  GpiSetBitmap(hps, bmp);
  RECTL all{0, 0, 20, 10}, bottom{0, 0, 20, 3};
  EXPECT_TRUE(WinFillRect(hps, &all, CLR_BLUE));
  EXPECT_TRUE(WinFillRect(hps, &bottom, CLR_RED));
  POINTL low{5, 1}, high{5, 8};
  EXPECT_EQ(GpiQueryPel(hps, &low), CLR_RED);
  EXPECT_EQ(GpiQueryPel(hps, &high), CLR_BLUE);
  HPOINTER icon = WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONERROR, FALSE);
  EXPECT_TRUE(WinDrawPointer(hps, 0, 0, icon, DP_MINI));
  GpiSetBitmap(hps, 0);
  GpiDeleteBitmap(bmp);
  GpiDestroyPS(hps);
  DevCloseDC(hdc);
}

HPS paintPs = 0;
RECTL paintRect{};
MRESULT EXPENTRY Painter(HWND h, ULONG m, MPARAM a, MPARAM b) {
  if (m == WM_PAINT) {
    paintPs = WinBeginPaint(h, 0, &paintRect);
    WinFillRect(paintPs, &paintRect, CLR_PALEGRAY);
    WinEndPaint(paintPs);
    return 0;
  }
  return WinDefWindowProc(h, m, a, b);
}

TEST_F(WinTest, PaintMessageGivesAPresentationSpace) {
  WinRegisterClass(hab, "Painter", Painter, CS_SIZEREDRAW, 0);
  HWND w = Track(WinCreateWindow(HWND_DESKTOP, "Painter", "", WS_VISIBLE, 0, 0, 40, 30, 0, HWND_TOP, 1, nullptr, nullptr));
  paintPs = 0;
  std::string shot = temp.file("paint.png");
  ASSERT_TRUE(PmSaveWindowImage(w, shot.c_str()));  // painting it runs WM_PAINT
  EXPECT_NE(paintPs, 0u);
  EXPECT_EQ(paintRect.xRight, 40);
  EXPECT_EQ(paintRect.yTop, 30);
  EXPECT_TRUE(testenv::FileExists(shot));
}

TEST_F(WinTest, IconFilesAndBrokenOnes) {
  std::string png = temp.file("icon.png");
  HPOINTER sys = WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONQUESTION, FALSE);
  ASSERT_NE(sys, 0u);
  // A PNG made by the layer itself, then loaded as an icon file.
  HWND holder = Track(WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE | SS_ICON, 0, 0, 32, 32, 0, HWND_TOP, 1, nullptr, nullptr));
  WinSendMsg(holder, SM_SETHANDLE, MPFROMLONG(sys), MPVOID);
  ASSERT_TRUE(PmSaveWindowImage(holder, png.c_str()));
  EXPECT_NE(WinLoadFileIcon(png.c_str(), FALSE), 0u);
  testenv::WriteFile(temp.file("bad.ico"), std::string("\0\0\1\0garbage", 11));
  EXPECT_EQ(WinLoadFileIcon(temp.file("bad.ico").c_str(), FALSE), 0u);
  EXPECT_EQ(WinLoadFileIcon(temp.file("missing.ico").c_str(), FALSE), 0u);
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0, 4444), 0u);
  HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
  EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, wait));
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), wait);
  EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE)));
}

// An icon file with a 16 x 16 blue image and a 40 x 40 red one (32-bit images).
std::string TwoSizeIcon() {
  auto le16 = [](std::string& s, unsigned v) { s += char(v & 0xFF); s += char(v >> 8); };
  auto le32 = [&](std::string& s, unsigned v) { le16(s, v & 0xFFFF); le16(s, v >> 16); };
  auto image = [&](unsigned size, unsigned bgra) {
    std::string b;
    le32(b, 40); le32(b, size); le32(b, size * 2); le16(b, 1); le16(b, 32);
    le32(b, 0); le32(b, 0); le32(b, 0); le32(b, 0); le32(b, 0); le32(b, 0);
    for (unsigned i = 0; i < size * size; ++i) le32(b, bgra);
    unsigned maskRow = ((size + 31) / 32) * 4;
    b.append(maskRow * size, '\0');
    return b;
  };
  std::string small = image(16, 0xFF0000FFu), large = image(40, 0xFFFF0000u);
  std::string out;
  le16(out, 0); le16(out, 1); le16(out, 2);
  unsigned offset = 6 + 2 * 16;
  for (auto [size, data] : {std::pair<unsigned, std::string*>{16, &small}, {40, &large}}) {
    out += char(size); out += char(size); out += char(0); out += char(0);
    le16(out, 1); le16(out, 32); le32(out, static_cast<unsigned>(data->size())); le32(out, offset);
    offset += static_cast<unsigned>(data->size());
  }
  return out + small + large;
}

TEST_F(WinTest, IconFileTakesTheSizeNearestToThirtyTwo) {
  testenv::WriteFile(temp.file("two.ico"), TwoSizeIcon());
  HPOINTER icon = WinLoadFileIcon(temp.file("two.ico").c_str(), FALSE);
  ASSERT_NE(icon, 0u);
  HDC hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, 0);
  SIZEL size{0, 0};
  HPS hps = GpiCreatePS(hab, hdc, &size, PU_PELS | GPIA_ASSOC);
  BITMAPINFOHEADER2 bmi{};
  bmi.cbFix = sizeof(bmi);
  bmi.cx = 64;
  bmi.cy = 64;
  bmi.cPlanes = 1;
  bmi.cBitCount = 24;
  HBITMAP bmp = GpiCreateBitmap(hps, &bmi, 0, nullptr, nullptr);
  GpiSetBitmap(hps, bmp);
  RECTL all{0, 0, 64, 64};
  WinFillRect(hps, &all, CLR_DARKGREEN);
  EXPECT_TRUE(WinDrawPointer(hps, 0, 0, icon, DP_NORMAL));
  POINTL inside{30, 30}, outside{50, 50};
  EXPECT_EQ(GpiQueryPel(hps, &inside), CLR_RED);  // the 40 x 40 image
  EXPECT_EQ(GpiQueryPel(hps, &outside), CLR_DARKGREEN);
  GpiSetBitmap(hps, 0);
  GpiDeleteBitmap(bmp);
  GpiDestroyPS(hps);
  DevCloseDC(hdc);
}

TEST_F(WinTest, ClipboardTextRoundTrip) {
  const char* url = "http://example.org/p\xe4ge";
  ASSERT_TRUE(WinOpenClipbrd(hab));
  EXPECT_TRUE(WinEmptyClipbrd(hab));
  EXPECT_TRUE(WinSetClipbrdData(hab, reinterpret_cast<ULONG_PTR>(url), CF_TEXT, CFI_POINTER));
  EXPECT_TRUE(WinCloseClipbrd(hab));
  EXPECT_EQ(WinQueryClipbrdData(hab, CF_TEXT), 0u);  // not open
  ASSERT_TRUE(WinOpenClipbrd(hab));
  auto text = reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "http://example.org/p\xc3\xa4ge");  // other programs read UTF-8
  EXPECT_FALSE(WinSetClipbrdData(hab, reinterpret_cast<ULONG_PTR>(url), CF_BITMAP, 0));
  WinCloseClipbrd(hab);
}

TEST_F(WinTest, FileDialogAndTrackingHooks) {
  FILEDLG fd{};
  fd.cbSize = sizeof(fd);
  fd.fl = FDS_OPEN_DIALOG | FDS_CENTER;
  char title[] = "Archive file";
  fd.pszTitle = title;
  std::strcpy(fd.szFullFile, "/tmp/*.log");
  PmSetFileDlgHook([](PFILEDLG f) {
    EXPECT_STREQ(f->pszTitle, "Archive file");
    EXPECT_STREQ(f->szFullFile, "/tmp/*.log");
    std::strcpy(f->szFullFile, "/tmp/MAR1997.LOG");
    f->lReturn = DID_OK;
    return TRUE;
  });
  EXPECT_NE(WinFileDlg(HWND_DESKTOP, 0, &fd), 0u);
  EXPECT_EQ(fd.lReturn, static_cast<LONG>(DID_OK));
  EXPECT_STREQ(fd.szFullFile, "/tmp/MAR1997.LOG");
  PmSetFileDlgHook(nullptr);
  TRACKINFO ti{};
  ti.rclTrack = RECTL{10, 10, 60, 40};
  ti.fs = TF_MOVE;
  PmSetTrackRectHook([](HWND, PTRACKINFO t) {
    t->rclTrack = RECTL{-40, 5, 10, 35};
    return TRUE;
  });
  EXPECT_TRUE(WinTrackRect(HWND_DESKTOP, 0, &ti));
  EXPECT_EQ(ti.rclTrack.xLeft, -40);
  PmSetTrackRectHook(nullptr);
}

}  // namespace
