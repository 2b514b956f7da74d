// The seam in a process without the window half: a thread gets no queue, a box is
// a line on stderr answered by its only button, and the test hook answers instead
// when one is installed.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "pmseam.h"
#include "pmwin.h"
#include "test_env.h"

namespace {

TEST(SeamWithoutWindows, ThreadGetsNoQueue) {
  PmThreadQueue queue{1, 1};
  std::thread([&] {
    queue = PmOpenThreadQueue();
    PmCloseThreadQueue(queue);
  }).join();
  EXPECT_EQ(queue.hab, 0u);
  EXPECT_EQ(queue.hmq, 0u);
}

TEST(SeamWithoutWindows, BoxIsALineOnStderrAnsweredByItsOnlyButton) {
  struct Row {
    const char* caption;
    ULONG style;
    const char* line;
    ULONG answer;
  } rows[] = {
      {"", MB_OK | MB_ERROR, "Could not open (a.log).\n", MBID_OK},
      {nullptr, MB_OK | MB_INFORMATION, "Could not open (a.log).\n", MBID_OK},
      {"Lumivane", MB_ENTER, "Lumivane: Could not open (a.log).\n", MBID_ENTER},
      // A question nobody can answer is a box that could not be shown.
      {"", MB_YESNO | MB_ICONQUESTION, "Could not open (a.log).\n", MBID_ERROR},
      {"", MB_OKCANCEL, "Could not open (a.log).\n", MBID_ERROR},
  };
  for (const Row& r : rows) {
    testing::internal::CaptureStderr();
    ULONG answer = PmShowMessageBox(PmMessageBoxCall{HWND_DESKTOP, 0, "Could not open (a.log).", r.caption, 0, r.style});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.line) << r.style;
    EXPECT_EQ(answer, r.answer) << r.style;
  }
}

TEST(SeamWithoutWindows, HookAnswersInsteadOfTheReport) {
  testenv::MessageBoxRecorder boxes(MBID_NO);
  testing::internal::CaptureStderr();
  ULONG answer = 0;
  std::thread([&] {
    answer = PmShowMessageBox(PmMessageBoxCall{HWND_DESKTOP, 0x4242, "Stop?", "", 0, MB_YESNO});
  }).join();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(answer, MBID_NO);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].owner, 0x4242u);
  EXPECT_EQ(boxes.texts()[0], "Stop?");
}

}  // namespace
