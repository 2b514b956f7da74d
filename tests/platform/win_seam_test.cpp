// The window half fills the seam when it is loaded: a thread gets a real message
// queue through it, and the seam's boxes are WinMessageBox's.
#include <gtest/gtest.h>

#include <thread>

#include "pmseam.h"
#include "pmwin.h"
#include "test_env.h"

namespace {

TEST(SeamWithWindows, ThreadGetsARealQueueAndGivesItBack) {
  PmThreadQueue queue{0, 0};
  BOOL destroyedAgain = TRUE;
  std::thread([&] {
    queue = PmOpenThreadQueue();
    PmCloseThreadQueue(queue);
    destroyedAgain = WinDestroyMsgQueue(queue.hmq);
  }).join();
  EXPECT_NE(queue.hab, 0u);
  EXPECT_NE(queue.hmq, 0u);
  EXPECT_FALSE(destroyedAgain);
}

TEST(SeamWithWindows, BoxesOfTheSeamAndOfWinMessageBoxMeetOneHook) {
  testenv::MessageBoxRecorder boxes(MBID_OK);
  testing::internal::CaptureStderr();
  EXPECT_EQ(PmShowMessageBox(PmMessageBoxCall{HWND_DESKTOP, 0, "from the seam", "", 0, MB_OK}), MBID_OK);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "from the window half", "", 0, MB_OK), MBID_OK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"from the seam", "from the window half"}));
}

}  // namespace
