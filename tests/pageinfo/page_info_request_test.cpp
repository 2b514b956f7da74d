#include "page_info_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "clock.h"
#include "eventually.h"
#include "pmdos.h"
#include "request_threads.h"
#include "test_env.h"
#include "thread_start.h"
#include "test_servers.h"

namespace {

using testnet::Answer;
using testnet::NeverAnswer;
using testnet::ScriptedServer;

TEST(AcceptPageUrl, FiltersAndCutsAddresses) {
  struct Row {
    const char* address;
    int accepted;
    const char* copy;
  } rows[] = {
      {"http://host/page?x=1", 1, "http://host/page"},
      {"http://a", 1, "http://a"},
      {"http://", 0, ""},
      {"file:///c:/x.htm", 0, ""},
      {"FILE:///c:/x.htm", 0, ""},
      {"file://host/x.htm", 1, "file://host/x.htm"},
      {"?abcdefgh", 1, ""},
  };
  for (const Row& row : rows) {
    char copy[800] = "";
    EXPECT_EQ(AcceptPageUrl(row.address, copy, sizeof copy), row.accepted) << row.address;
    if (row.accepted) {
      EXPECT_STREQ(copy, row.copy) << row.address;
    }
  }
  char copy[800];
  EXPECT_EQ(AcceptPageUrl(nullptr, copy, sizeof copy), 0);
  const std::string longUrl = "http://host/" + std::string(1000, 'p');
  ASSERT_EQ(AcceptPageUrl(longUrl.c_str(), copy, sizeof copy), 1);
  EXPECT_EQ(std::string(copy), longUrl.substr(0, 799));
}

// Collects the reports of the worker.
struct Reports {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> results;  // age text, header text
  static void Add(void* context, const PageInfoResult& result) {
    auto* self = static_cast<Reports*>(context);
    std::lock_guard<std::mutex> lock(self->mutex);
    self->results.emplace_back(result.ageText, result.headerText);
  }
  size_t count() {
    std::lock_guard<std::mutex> lock(mutex);
    return results.size();
  }
  std::pair<std::string, std::string> last() {
    std::lock_guard<std::mutex> lock(mutex);
    return results.back();
  }
};

std::string Address(const ScriptedServer& server, const char* path = "/page") {
  return "http://127.0.0.1:" + std::to_string(server.port()) + path;
}

// Waits until a layer thread has ended (an ended thread is no longer known).
bool Ended(TID tid) {
  const APIRET rc = DosWaitThread(&tid, DCWW_WAIT);
  return rc == NO_ERROR || rc == ERROR_INVALID_THREADID;
}

// The program's today: its clock is fixed, so a run across midnight still sees the
// answer dated today.
std::tm FixedToday() {
  std::tm t{};
  t.tm_year = 124;  // 2024
  t.tm_mon = 5;
  t.tm_mday = 14;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  std::mktime(&t);  // fills in the weekday
  return t;
}

// Today's date as a Last-Modified value.
std::string Today() {
  const std::tm today = FixedToday();
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y 10:00:00 GMT", &today);
  return text;
}

class PageInfoRequestTest : public ::testing::Test {
 protected:
  void TearDown() override {
    StopPageInfoRequest(&work);
    SetLocalTimeSource({});
  }
  // Waits until the worker has ended.
  bool WorkerEnded() {
    return testenv::Eventually([&] { return PageInfoWorkerThread(work) == 0; });
  }
  testenv::TempDir dir;
  testenv::MessageBoxRecorder boxes;
  HeadRequest settings{};
  PageInfoWork work;
  Reports reports;
};

TEST_F(PageInfoRequestTest, ReportsTheAgeOrWhyThereIsNone) {
  SetLocalTimeSource(FixedToday);
  ScriptedServer dated(Answer("HTTP/1.0 200 OK\r\nLast-Modified: " + Today() + "\r\n\r\n"));
  ScriptedServer undated(Answer("HTTP/1.0 404 Not Found\r\nServer: x\r\n\r\n"));
  int closedPort;
  {
    ScriptedServer gone(Answer(""));
    closedPort = gone.port();
  }
  struct Row {
    std::string address;
    std::string age;
    std::string header;
  } rows[] = {
      {Address(dated), "Current Today", "HTTP/1.0 200 OK\r\nLast-Modified: " + Today() + "\r\n"},
      {Address(undated), "Date Not Published", "HTTP/1.0 404 Not Found\r\nServer: x\r\n"},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "error", ""},
  };
  for (const Row& row : rows) {
    // Only the refused address waits out the retry pauses, shortened; the answered
    // ones keep their full time-outs, which a busy machine may need.
    testenv::ScopedEnv scale("PM_TIME_SCALE", row.age == "error" ? "0.01" : "1");
    ASSERT_EQ(StartPageInfoRequest(&work, row.address.c_str(), settings, Reports::Add, &reports), 1);
    ASSERT_TRUE(WorkerEnded()) << row.address;
    ASSERT_GT(reports.count(), 0u);
    EXPECT_EQ(reports.last().first, row.age) << row.address;
    EXPECT_EQ(reports.last().second, row.header) << row.address;
  }
  EXPECT_EQ(reports.count(), 3u);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kNoConnectionText});
}

TEST_F(PageInfoRequestTest, ANewAddressReplacesARunningRequest) {
  ScriptedServer silent(NeverAnswer());
  ScriptedServer answering(Answer("HTTP/1.0 200 OK\r\nLast-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n"));
  ASSERT_EQ(StartPageInfoRequest(&work, Address(silent).c_str(), settings, Reports::Add, &reports), 1);
  const TID first = PageInfoWorkerThread(work);
  ASSERT_TRUE(testenv::Eventually([&] { return silent.accepted() == 1; }));

  ASSERT_EQ(StartPageInfoRequest(&work, Address(answering).c_str(), settings, Reports::Add, &reports), 1);
  ASSERT_TRUE(WorkerEnded());
  EXPECT_TRUE(Ended(first));
  // Only the last address's result arrives, and the first request's socket is closed.
  ASSERT_EQ(reports.count(), 1u);
  EXPECT_NE(reports.last().first.find(" Days Old"), std::string::npos) << reports.last().first;
  EXPECT_TRUE(testenv::Eventually([&] { return silent.closedByPeer() == 1; }));
  EXPECT_EQ(silent.accepted(), 1);
}

TEST_F(PageInfoRequestTest, AStoppedRequestNeverReportsAndLeavesNoSocket) {
  const int descriptors = testnet::OpenDescriptorCount();
  {
    ScriptedServer silent(NeverAnswer());
    ASSERT_EQ(StartPageInfoRequest(&work, Address(silent).c_str(), settings, Reports::Add, &reports), 1);
    const TID worker = PageInfoWorkerThread(work);
    ASSERT_TRUE(testenv::Eventually([&] { return silent.accepted() == 1; }));
    StopPageInfoRequest(&work);
    EXPECT_EQ(PageInfoWorkerThread(work), 0u);
    EXPECT_TRUE(Ended(worker));
    EXPECT_TRUE(testenv::Eventually([&] { return silent.closedByPeer() == 1; }));
  }
  EXPECT_TRUE(testenv::Eventually([&] { return testnet::OpenDescriptorCount() <= descriptors; }));
  EXPECT_EQ(reports.count(), 0u);
}

TEST_F(PageInfoRequestTest, StoppingDuringTheTlsHandshakeEndsEveryThreadAndClosesTheSocket) {
  // Stopped by the window, or by the end of the program, which also waits.
  struct Row {
    const char* how;
    std::function<bool(PageInfoWork& work, TID worker)> stop;
  } rows[] = {
      {"window", [](PageInfoWork& work, TID worker) { StopPageInfoRequest(&work); return Ended(worker); }},
      {"program's end", [](PageInfoWork&, TID) { return EndRequestThreads(20000) == 1; }},
  };
  for (const Row& row : rows) {
    // A server that takes the connection and never speaks TLS: the request waits
    // in the handshake when it is stopped.
    ScriptedServer silent(NeverAnswer());
    const std::string address = "https://localhost:" + std::to_string(silent.port()) + "/";
    ASSERT_EQ(StartPageInfoRequest(&work, address.c_str(), settings, Reports::Add, &reports), 1);
    ASSERT_TRUE(testenv::Eventually([&] { return silent.accepted() == 1; }));
    EXPECT_TRUE(row.stop(work, PageInfoWorkerThread(work))) << row.how;
    // No thread of the request is left once the worker has gone.
    EXPECT_EQ(PageInfoWorkerThread(work), 0u) << row.how;
    TID any = 0;
    EXPECT_EQ(DosWaitThread(&any, DCWW_NOWAIT), ERROR_INVALID_THREADID) << row.how;
    EXPECT_TRUE(testenv::Eventually([&] { return silent.closedByPeer() == 1; })) << row.how;
  }
  EXPECT_EQ(reports.count(), 0u);
}

// Runs, without ever waiting in the layer, until released.
std::atomic<bool> released{false};
void RunUntilReleased(ULONG) {
  while (!released) std::this_thread::yield();
}

TEST(EndRequestThreads, GivesUpOnAThreadThatCannotBeStopped) {
  testenv::TempDir dir;
  ASSERT_NE(StartRequestThread(RunUntilReleased, 0, kThreadStack), 0u);
  EXPECT_EQ(EndRequestThreads(50), 0);
  released = true;
  EXPECT_EQ(EndRequestThreads(20000), 1);
}

}  // namespace
