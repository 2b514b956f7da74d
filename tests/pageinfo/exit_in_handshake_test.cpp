// The process ends cleanly while a request of it waits in a TLS handshake (the
// scenario itself is the program exit_in_handshake).
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>

#include "test_env.h"
#include "test_servers.h"

namespace {

TEST(ExitInHandshake, TheProcessEndsCleanly) {
  testenv::TempDir dir;
  testenv::ScopedEnv fast("PM_TIME_SCALE", "0.1");
  const std::string log = dir.file("child.log");
  testnet::ChildProcess child;
  ASSERT_TRUE(child.Start({EXIT_IN_HANDSHAKE}, log));
  int status = 0;
  ASSERT_TRUE(child.WaitForExit(120, &status)) << testenv::ReadFile(log);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << testenv::ReadFile(log);
  EXPECT_EQ(WEXITSTATUS(status), 0) << testenv::ReadFile(log);
}

}  // namespace
