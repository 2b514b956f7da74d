// Servers that misbehave: each case ends in bounded time and memory with the
// client's ordinary failure or result.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "eventually.h"
#include "http_head.h"
#include "pmdos.h"
#include "test_env.h"
#include "test_servers.h"

namespace {

using testnet::ScriptedServer;

struct Request : HeadRequest {
  explicit Request(int port, const char* path = "/") : HeadRequest{} {
    std::snprintf(url, sizeof url, "http://127.0.0.1:%d%s", port, path);
  }
};

class HostileServerTest : public ::testing::Test {
 protected:
  // The 60-second waits take 0.6 s.
  testenv::ScopedEnv fast{"PM_TIME_SCALE", "0.01"};
  testenv::TempDir dir;
  testenv::MessageBoxRecorder boxes;
};

TEST_F(HostileServerTest, FailingReadsEndTheRequestWithoutAMessage) {
  struct Row {
    const char* name;
    ScriptedServer::Script script;
  } rows[] = {
      {"never answers", testnet::NeverAnswer()},
      {"closes early",
       [](ScriptedServer& s, int fd, const std::string&) { s.Write(fd, "HTTP/1.0 200 OK\r\nLast-Mod"); }},
      {"closes at once", [](ScriptedServer&, int, const std::string&) {}},
      {"garbage status line",
       [](ScriptedServer& s, int fd, const std::string&) { s.Write(fd, "SSH-2.0-OpenSSH_9.2\r\nLast-Modified: x\r\n\r\n"); }},
      {"status without a number",
       [](ScriptedServer& s, int fd, const std::string&) { s.Write(fd, "HTTP/1.0 OK\r\n\r\n"); }},
      {"redirect loop",
       [](ScriptedServer& s, int fd, const std::string&) {
         s.Write(fd, "HTTP/1.0 302 Found\r\nLocation: /loop\r\n\r\n");
       }},
  };
  for (const Row& row : rows) {
    ScriptedServer server(row.script);
    Request request(server.port(), "/loop");
    EXPECT_EQ(HttpHead(&request), 0) << row.name;
    EXPECT_EQ(server.accepted(), 2) << row.name;
    EXPECT_EQ(request.socket, 0) << row.name;
  }
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(HostileServerTest, NeverAnsweringServerSeesBothConnectionsClosed) {
  const int descriptors = testnet::OpenDescriptorCount();
  ScriptedServer server(testnet::NeverAnswer());
  const int withServer = testnet::OpenDescriptorCount();
  Request request(server.port());
  EXPECT_EQ(HttpHead(&request), 0);
  EXPECT_TRUE(testenv::Eventually([&] { return server.closedByPeer() == 2; }));
  EXPECT_TRUE(testenv::Eventually([&] { return testnet::OpenDescriptorCount() <= withServer; }));
  EXPECT_GT(withServer, descriptors);
}

TEST_F(HostileServerTest, AHeaderLineOfOneMegabyteIsCutAndTheRestRead) {
  // Reading the megabyte may take longer than a shortened time-out on a busy machine.
  testenv::ScopedEnv fullScale("PM_TIME_SCALE", "1");
  ScriptedServer server([](ScriptedServer& s, int fd, const std::string&) {
    s.Write(fd, "HTTP/1.0 200 OK\r\nX-Big: " + std::string(1 << 20, 'b') +
                    "\r\nLocation: " + std::string(2000, 'l') +
                    "\r\nLast-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n");
  });
  Request request(server.port());
  ASSERT_EQ(HttpHead(&request), 1);
  EXPECT_STREQ(request.lastModified, "Sun, 06 Nov 1994 08:49:37 GMT");
  // The long lines do not fit the header text; the others do.
  EXPECT_STREQ(request.headerText, "HTTP/1.0 200 OK\r\nLast-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n");
  // The location is cut to its field.
  EXPECT_EQ(std::string(request.location), std::string(799, 'l'));
}

TEST_F(HostileServerTest, AHeaderBlockThatNeverEndsIsGivenUp) {
  // At full time scale, only the bound on the header block ends this early.
  testenv::ScopedEnv fullScale("PM_TIME_SCALE", "1");
  std::atomic<long long> sent{0};
  ScriptedServer server([&sent](ScriptedServer& s, int fd, const std::string&) {
    s.Write(fd, "HTTP/1.0 200 OK\r\n");
    const std::string line = "X-Filler: " + std::string(100, 'f') + "\r\n";
    std::string chunk;
    for (int i = 0; i < 100; ++i) chunk += line;
    while (s.Write(fd, chunk)) sent += static_cast<long long>(chunk.size());
  });
  Request request(server.port());
  EXPECT_EQ(HttpHead(&request), 0);
  EXPECT_EQ(server.accepted(), 2);
  // Two blocks of the limit, and what the socket buffers held when the client let go.
  EXPECT_LT(sent.load(), 2 * static_cast<long long>(kMaxHeaderBytes) + (32 << 20));
}

}  // namespace
