#include <cstring>
#include <string>
#include <thread>

#include "alt_location.h"
#include "alt_location_dialog.h"
#include "browser_fixture.h"
#include "settings.h"
#include "url_field.h"

namespace {

class AltLocationTest : public BrowserTest {
 protected:
  // A Navigator whose field sits three levels below the frame, off its built-in place.
  HWND MakeDeepBrowser(HWND* field) {
    HWND frame = MakePlainFrame("Netscape - [Deep]");
    HWND outer = WinCreateWindow(frame, WC_STATIC, "", WS_VISIBLE, 0, 0, 1, 1, frame, HWND_TOP, 40, nullptr, nullptr);
    HWND inner = WinCreateWindow(outer, WC_STATIC, "", WS_VISIBLE, 0, 0, 1, 1, outer, HWND_TOP, 41, nullptr, nullptr);
    *field = WinCreateWindow(inner, WC_ENTRYFIELD, "", WS_VISIBLE, 0, 0, 1, 1, inner, HWND_TOP, 42, nullptr, nullptr);
    WinSetWindowText(*field, "please find me here");
    return frame;
  }
  // The open dialog 324, found from another thread while the main thread runs it.
  static HWND WaitForDialog() { return testenv::WaitForTopWindow(IDD_ALTLOCATION); }
  // Presses the dialog's buttons from a helper thread with a message queue.
  static void Press(std::initializer_list<USHORT> commands) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    HWND dialog = WaitForDialog();
    for (USHORT command : commands) WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(command), MPVOID);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
};

TEST_F(AltLocationTest, MarkerIsFoundWithoutRegardToCaseDepthFirst) {
  HWND field = 0;
  HWND frame = MakeDeepBrowser(&field);
  EXPECT_EQ(FindWindowWithText(frame, kAltLocationMarker), field);
  EXPECT_EQ(FindWindowWithText(frame, "PLEASE FIND ME"), 0u);
  // A second window with the marker, met later depth-first, does not win.
  HWND later = WinCreateWindow(frame, WC_STATIC, "PLEASE FIND ME HERE", 0, 0, 0, 1, 1, frame, HWND_BOTTOM, 43, nullptr, nullptr);
  EXPECT_EQ(FindWindowWithText(frame, kAltLocationMarker), field);
  WinSetWindowText(field, "");
  EXPECT_EQ(FindWindowWithText(frame, kAltLocationMarker), later);
}

TEST_F(AltLocationTest, IdPathRunsFromTheFrameToTheFieldAndIsFollowedBack) {
  HWND field = 0;
  HWND frame = MakeDeepBrowser(&field);
  char path[kIdPathSize] = "";
  ASSERT_EQ(BuildIdPath(0, HWND_DESKTOP, kAltLocationMarker, path), 1u);
  EXPECT_STREQ(path, "500,40,41,42");
  std::strcpy(ProgramSettings.Navigator.AltLocation, path);
  EXPECT_EQ(FindUrlField(frame), field);
}

TEST_F(AltLocationTest, MissingMarkerIsReported) {
  MakeNavigator();
  testenv::MessageBoxRecorder boxes;
  HWND owner = MakeToolbar(100, 30);
  char path[kIdPathSize] = "";
  EXPECT_EQ(BuildIdPath(owner, HWND_DESKTOP, kAltLocationMarker, path), 0u);
  auto shown = boxes.boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "The URL window was not found.");
  EXPECT_EQ(shown[0].owner, owner);
  EXPECT_EQ(shown[0].style, MB_OK | MB_ERROR);
}

TEST_F(AltLocationTest, DialogSearchesAndHandsBackThePath) {
  HWND field = 0;
  MakeDeepBrowser(&field);
  testenv::MessageBoxRecorder boxes;
  char path[kIdPathSize] = "1,2";
  std::thread helper([] { Press({IDC_ALT_OK}); });
  EXPECT_EQ(FindAltLocation(HWND_DESKTOP, path), 1u);
  helper.join();
  EXPECT_STREQ(path, "500,40,41,42");
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(AltLocationTest, FailedSearchOrCancelLeavesThePathAlone) {
  testenv::MessageBoxRecorder boxes;
  char path[kIdPathSize] = "1,2";
  {
    std::thread helper([] { Press({IDC_ALT_OK}); });
    EXPECT_EQ(FindAltLocation(HWND_DESKTOP, path), 0u);
    helper.join();
  }
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"The URL window was not found."});
  {
    // Cancel before OK closes the dialog without a question.
    std::thread helper([] { Press({IDC_ALT_CANCEL}); });
    EXPECT_EQ(FindAltLocation(HWND_DESKTOP, path), 0u);
    helper.join();
  }
  EXPECT_EQ(boxes.boxes().size(), 1u);
  EXPECT_STREQ(path, "1,2");
}

TEST_F(AltLocationTest, CancelDuringTheSearchAsksFirst) {
  // Enough windows that the search is still running when Cancel arrives.
  HWND crowd = MakePlainFrame("Crowd");
  for (int i = 0; i < 1500; ++i)
    WinCreateWindow(crowd, WC_STATIC, "", 0, 0, 0, 1, 1, crowd, HWND_BOTTOM, 1, nullptr, nullptr);
  HWND field = 0;
  MakeDeepBrowser(&field);
  WinSetWindowPos(crowd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);

  struct Row {
    ULONG answer;
    ULONG result;
    const char* path;
  } rows[] = {{MBID_YES, 0, "1,2"}, {MBID_NO, 1, "500,40,41,42"}};
  for (const Row& row : rows) {
    testenv::MessageBoxRecorder boxes(row.answer);
    char path[kIdPathSize] = "1,2";
    std::thread helper([] { Press({IDC_ALT_OK, IDC_ALT_CANCEL}); });
    EXPECT_EQ(FindAltLocation(HWND_DESKTOP, path), row.result);
    helper.join();
    EXPECT_STREQ(path, row.path);
    auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Stop searching for an alternate URL window location?");
    EXPECT_EQ(shown[0].style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_NE(shown[0].owner, 0u);
  }
}

}  // namespace
