// Event semaphores: post counts and their return codes, waits, names, closing.
#include <future>

#include "gtest/gtest.h"
#include "pmdos.h"

namespace {

TEST(DosEventSem, PostResetAndQueryFollowThePostCount) {
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &hev, 0, FALSE), NO_ERROR);
  ULONG count = 99;
  struct Step {
    const char* what;
    APIRET (*call)(HEV, PULONG);
    APIRET expected;
    ULONG countAfter;
  } steps[] = {
      {"reset a reset semaphore", [](HEV h, PULONG c) { return DosResetEventSem(h, c); }, ERROR_ALREADY_RESET, 0},
      {"first post", [](HEV h, PULONG) { return DosPostEventSem(h); }, NO_ERROR, 1},
      {"second post", [](HEV h, PULONG) { return DosPostEventSem(h); }, ERROR_ALREADY_POSTED, 2},
      {"third post", [](HEV h, PULONG) { return DosPostEventSem(h); }, ERROR_ALREADY_POSTED, 3},
      {"wait leaves the count", [](HEV h, PULONG) { return DosWaitEventSem(h, SEM_IMMEDIATE_RETURN); }, NO_ERROR, 3},
      {"reset", [](HEV h, PULONG c) { return DosResetEventSem(h, c); }, NO_ERROR, 0},
      {"wait on reset", [](HEV h, PULONG) { return DosWaitEventSem(h, SEM_IMMEDIATE_RETURN); }, ERROR_TIMEOUT, 0},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(s.call(hev, &count), s.expected) << s.what;
    ULONG now = 99;
    ASSERT_EQ(DosQueryEventSem(hev, &now), NO_ERROR);
    EXPECT_EQ(now, s.countAfter) << s.what;
  }
  // The reset reports the count it cleared.
  DosPostEventSem(hev);
  DosPostEventSem(hev);
  EXPECT_EQ(DosResetEventSem(hev, &count), NO_ERROR);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
  EXPECT_EQ(DosPostEventSem(hev), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosCloseEventSem(hev), ERROR_INVALID_HANDLE);
}

TEST(DosEventSem, InitialStateAndWaitForAPostFromAnotherThread) {
  HEV posted = 0, waiting = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &posted, 0, TRUE), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(posted, SEM_IMMEDIATE_RETURN), NO_ERROR);
  ASSERT_EQ(DosCreateEventSem(nullptr, &waiting, 0, FALSE), NO_ERROR);
  auto result = std::async(std::launch::async, [&] { return DosWaitEventSem(waiting, SEM_INDEFINITE_WAIT); });
  EXPECT_EQ(DosPostEventSem(waiting), NO_ERROR);
  EXPECT_EQ(result.get(), NO_ERROR);
  DosCloseEventSem(posted);
  DosCloseEventSem(waiting);
}

TEST(DosEventSem, NamedSemaphoresOpenWithinTheProcess) {
  HEV created = 0, opened = 0, twice = 0;
  ASSERT_EQ(DosCreateEventSem("\\SEM32\\LUMIVANE\\READY", &created, DC_SEM_SHARED, FALSE), NO_ERROR);
  EXPECT_EQ(DosCreateEventSem("\\sem32\\lumivane\\ready", &twice, 0, FALSE), ERROR_DUPLICATE_NAME);
  ASSERT_EQ(DosOpenEventSem("\\sem32\\Lumivane\\Ready", &opened), NO_ERROR);
  EXPECT_EQ(opened, created);
  EXPECT_EQ(DosPostEventSem(opened), NO_ERROR);
  ULONG count = 0;
  EXPECT_EQ(DosQueryEventSem(created, &count), NO_ERROR);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(DosOpenEventSem("\\SEM32\\NOBODY", &twice), ERROR_SEM_NOT_FOUND);
  EXPECT_EQ(DosCreateEventSem("READY", &twice, 0, FALSE), ERROR_INVALID_NAME);
  // Each open needs its close.
  EXPECT_EQ(DosCloseEventSem(created), NO_ERROR);
  EXPECT_EQ(DosPostEventSem(opened), ERROR_ALREADY_POSTED);
  EXPECT_EQ(DosCloseEventSem(opened), NO_ERROR);
  EXPECT_EQ(DosOpenEventSem("\\SEM32\\LUMIVANE\\READY", &twice), ERROR_SEM_NOT_FOUND);
}

}  // namespace
