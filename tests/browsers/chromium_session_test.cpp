// The Chromium session against a fake browser at the other end of its pipes: the
// commands it sends for each event, the active tab it reports, and what it does
// with bytes that are no protocol.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "chromium_session.h"
#include "devtools_pipe.h"

namespace {

using nlohmann::json;

class RecordingEvents : public bridge::SessionEvents {
 public:
  void ActiveTabChanged(const bridge::TabState& state) override {
    std::lock_guard<std::mutex> lock(mutex_);
    states_.push_back(state);
  }
  void BrowserClosed() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++closed_;
  }
  // Waits at most 10 s for the last state reported to be this one.
  bool WaitForState(const std::string& url, const std::string& title, bool loading) {
    return WaitFor([&] {
      return !states_.empty() && states_.back().url == url && states_.back().title == title &&
             states_.back().loading == loading;
    });
  }
  bool WaitFor(const std::function<bool()>& cond) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (cond()) return true;
      }
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  std::string Last() {
    std::lock_guard<std::mutex> lock(mutex_);
    return states_.empty() ? "(none)" : states_.back().url + " " + states_.back().title;
  }
  int closed_ = 0;

 private:
  std::mutex mutex_;
  std::vector<bridge::TabState> states_;
};

// The browser's side of the pipes.
class FakeBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(toSession, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(fromSession, O_CLOEXEC), 0);
    session = std::make_unique<chromium::ChromiumSession>(toSession[0], fromSession[1], 0, std::chrono::milliseconds(20));
  }
  void TearDown() override {
    if (toSession[1] >= 0) close(toSession[1]);
    session.reset();
    close(fromSession[0]);
  }
  // The next command the session sent (null after 10 s without one).
  json Next() {
    for (;;) {
      if (!received.empty()) {
        json next = received.front();
        received.erase(received.begin());
        return next;
      }
      pollfd fd{fromSession[0], POLLIN, 0};
      if (poll(&fd, 1, 10000) <= 0) return json();
      char buffer[4096];
      ssize_t n = read(fromSession[0], buffer, sizeof buffer);
      if (n <= 0) return json();
      splitter.Feed(buffer, static_cast<size_t>(n), [&](std::string&& text) { received.push_back(json::parse(text)); });
    }
  }
  // The next command, which must be `method` (on `sessionId` when given); any
  // Target.getTargets of the tab poll is answered from `tabs` on the way.
  json Expect(const std::string& method, const std::string& sessionId = "") {
    for (;;) {
      json command = Next();
      if (command.is_null()) {
        ADD_FAILURE() << "no " << method;
        return json::object();
      }
      if (command["method"] == "Target.getTargets" && method != "Target.getTargets") {
        Emit({{"id", command["id"]}, {"result", {{"targetInfos", tabs}}}});
        continue;
      }
      EXPECT_EQ(command["method"], method) << command.dump();
      EXPECT_EQ(command.value("sessionId", ""), sessionId) << command.dump();
      return command;
    }
  }
  void Emit(const json& message) { Send(message.dump()); }
  void Send(const std::string& bytes) { ASSERT_TRUE(chromium::WriteMessage(toSession[1], bytes)); }
  void Answer(const json& command, const json& result = json::object()) {
    Emit({{"id", command["id"]}, {"result", result}});
  }
  void Open() {
    auto opened = std::async(std::launch::async, [&] {
      std::string error;
      return session->Open(events, error);
    });
    Answer(Expect("Target.setDiscoverTargets"));
    ASSERT_TRUE(opened.get());
  }
  static json TabInfo(const std::string& id, bool front) {
    return {{"targetId", id}, {"type", "tab"}, {"url", "about:blank"}, {"title", ""},
            {"embedderData", {{"tabActive", front}}}};
  }
  // A tab as the browser shows one: created, attached, its page attached.
  void AddTab(const std::string& tab, bool front, const std::string& url, const std::string& title) {
    Emit({{"method", "Target.targetCreated"}, {"params", {{"targetInfo", TabInfo(tab, front)}}}});
    json attach = Expect("Target.attachToTarget");
    EXPECT_EQ(attach["params"]["targetId"], tab);
    EXPECT_EQ(attach["params"]["flatten"], true);
    Emit({{"method", "Target.attachedToTarget"},
          {"params", {{"sessionId", "S" + tab}, {"targetInfo", TabInfo(tab, front)}}}});
    Expect("Target.setAutoAttach", "S" + tab);
    Emit({{"method", "Target.attachedToTarget"},
          {"sessionId", "S" + tab},
          {"params",
           {{"sessionId", "P" + tab},
            {"targetInfo", {{"targetId", "F" + tab}, {"type", "page"}, {"url", url}, {"title", title}}}}}});
    Expect("Page.enable", "P" + tab);
  }
  void PageEvent(const std::string& tab, const std::string& method, const std::string& frame) {
    Emit({{"method", method}, {"sessionId", "P" + tab}, {"params", {{"frameId", frame}}}});
  }

  int toSession[2] = {-1, -1}, fromSession[2] = {-1, -1};
  std::unique_ptr<chromium::ChromiumSession> session;
  RecordingEvents events;
  chromium::MessageSplitter splitter;
  std::vector<json> received;
  json tabs = json::array();
};

TEST_F(FakeBrowserTest, DrivesTheActiveTabsPageAndReportsItsTitleOnceItsLoadHasEnded) {
  ASSERT_NO_FATAL_FAILURE(Open());
  AddTab("1", true, "http://a.example/", "A");
  EXPECT_TRUE(events.WaitForState("http://a.example/", "A", false)) << events.Last();

  // The address goes as it is, quotes and all; a byte that is no UTF-8 as U+FFFD.
  session->Navigate("http://b.example/?q=\"x\"&r=\xe9");
  json navigate = Expect("Page.navigate", "P1");
  EXPECT_EQ(navigate["params"]["url"], "http://b.example/?q=\"x\"&r=\xef\xbf\xbd");

  PageEvent("1", "Page.frameStartedLoading", "F1");
  // The browser names a page by its address until its title is known.
  Emit({{"method", "Target.targetInfoChanged"},
        {"params", {{"targetInfo", {{"targetId", "F1"}, {"type", "page"}, {"url", "http://b.example/"}, {"title", "b.example/"}}}}}});
  EXPECT_TRUE(events.WaitForState("http://b.example/", "b.example/", true)) << events.Last();
  PageEvent("1", "Page.frameStoppedLoading", "a-frame-in-the-page");
  PageEvent("1", "Page.frameStoppedLoading", "F1");
  json info = Expect("Target.getTargetInfo");
  EXPECT_EQ(info["params"]["targetId"], "F1");
  Answer(info, {{"targetInfo", {{"targetId", "F1"}, {"type", "page"}, {"url", "http://b.example/"}, {"title", "B"}}}});
  EXPECT_TRUE(events.WaitForState("http://b.example/", "B", false)) << events.Last();

  session->Reload();
  Expect("Page.reload", "P1");
  session->Stop();
  Expect("Page.stopLoading", "P1");
  session->Activate();
  EXPECT_EQ(Expect("Target.activateTarget")["params"]["targetId"], "F1");
}

TEST_F(FakeBrowserTest, FollowsNewTabsTabSwitchesAndClosedTabs) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // An address asked for before any tab is there opens in the first one.
  session->Navigate("http://first.example/");
  AddTab("1", true, "about:blank", "");
  Expect("Page.navigate", "P1");
  tabs = json::array({TabInfo("1", false), TabInfo("2", true)});
  AddTab("2", true, "http://two.example/", "Two");
  EXPECT_TRUE(events.WaitForState("http://two.example/", "Two", false)) << events.Last();

  // The user brings the first tab to the front: the next poll of the tabs says so.
  tabs = json::array({TabInfo("1", true), TabInfo("2", false)});
  Emit({{"method", "Target.targetInfoChanged"},
        {"params", {{"targetInfo", {{"targetId", "F1"}, {"type", "page"}, {"url", "http://one.example/"}, {"title", "One"}}}}}});
  json poll = Expect("Target.getTargets");
  Emit({{"id", poll["id"]}, {"result", {{"targetInfos", tabs}}}});
  EXPECT_TRUE(events.WaitForState("http://one.example/", "One", false)) << events.Last();
  // A report of the other tab that does not say where it is changes nothing.
  Emit({{"method", "Target.targetInfoChanged"},
        {"params", {{"targetInfo", {{"targetId", "2"}, {"type", "tab"}, {"url", "http://two.example/"}}}}}});
  Emit({{"method", "Target.targetInfoChanged"},
        {"params", {{"targetInfo", {{"targetId", "F1"}, {"type", "page"}, {"url", "http://one.example/"}, {"title", "One!"}}}}}});
  EXPECT_TRUE(events.WaitForState("http://one.example/", "One!", false)) << events.Last();
  session->Reload();
  Expect("Page.reload", "P1");

  Emit({{"method", "Target.targetDestroyed"}, {"params", {{"targetId", "1"}}}});
  EXPECT_TRUE(events.WaitForState("http://two.example/", "Two", false)) << events.Last();
}

TEST_F(FakeBrowserTest, BytesThatAreNoProtocolArePassedOverAndTheBrowsersEndIsReportedOnce) {
  ASSERT_NO_FATAL_FAILURE(Open());
  for (const char* bytes : {"", "{", "[1,2]", "\"text\"", "{\"id\":\"7\"}", "{\"method\":5}",
                            "{\"method\":\"Target.targetCreated\",\"params\":{\"targetInfo\":5}}",
                            "{\"method\":\"Target.targetCreated\",\"params\":{\"targetInfo\":{\"type\":\"tab\",\"targetId\":[]}}}",
                            "{\"method\":\"Target.attachedToTarget\",\"params\":null}", "\xff\xfe{}"})
    Send(bytes);
  AddTab("1", true, "http://a.example/", "A");
  EXPECT_TRUE(events.WaitForState("http://a.example/", "A", false)) << events.Last();
  close(toSession[1]);
  toSession[1] = -1;
  EXPECT_TRUE(events.WaitFor([&] { return events.closed_ == 1; }));
  session->Navigate("http://b.example/");  // nothing is sent to a browser that has gone
}

TEST(MessageSplitterTest, CutsAtEachNulAcrossReadsAndDropsAMessageOverItsLimit) {
  chromium::MessageSplitter splitter(8);
  std::vector<std::string> got;
  auto take = [&](std::string&& m) { got.push_back(m); };
  const std::string stream("ab\0cd", 5);
  splitter.Feed(stream.data(), stream.size(), take);
  splitter.Feed("e\0\0", 3, take);
  splitter.Feed("0123456789", 10, take);  // past the limit: dropped up to its NUL
  splitter.Feed("xyz\0ok\0", 7, take);
  EXPECT_EQ(got, (std::vector<std::string>{"ab", "cde", "", "ok"}));
}

}  // namespace
