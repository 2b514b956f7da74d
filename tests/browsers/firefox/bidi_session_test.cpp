// The BiDi session against a fake browser: what it sends, how the browser's answers
// and events become the active tab's state, and bytes a browser should never send.
#include "bidi_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct Events : bridge::SessionEvents {
  std::vector<bridge::TabState> states;
  int closed = 0;
  void ActiveTabChanged(const bridge::TabState& s) override { states.push_back(s); }
  void BrowserClosed() override { ++closed; }
};

// Answers the commands named in `answers` at once (as the browser would, on the
// same thread); keeps every command sent.
class FakeBrowser : public firefox::MessageChannel {
 public:
  void Send(std::string text) override {
    json m = json::parse(text);
    sent.push_back(m);
    auto it = answers.find(m["method"].get<std::string>());
    if (it != answers.end() && session) session->Receive(it->second(m).dump());
  }
  static json Success(const json& command, json result) {
    return {{"type", "success"}, {"id", command["id"]}, {"result", std::move(result)}};
  }
  void Event(const std::string& method, json params) {
    session->Receive(json({{"type", "event"}, {"method", method}, {"params", std::move(params)}}).dump());
  }
  // Answers the last locateNodes sent with a <title> holding `title`.
  void AnswerTitle(const std::string& title) {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
      if ((*it)["method"] == "browsingContext.locateNodes") {
        session->Receive(Success(*it, TitleNodes(title)).dump());
        return;
      }
    }
    ADD_FAILURE() << "no title was asked for";
  }
  static json TitleNodes(const std::string& title) {
    json text = {{"type", "node"}, {"value", {{"nodeType", 3}, {"nodeValue", title}}}};
    json element = {{"nodeType", 1}, {"localName", "title"}, {"children", json::array({text})}};
    json node = {{"type", "node"}, {"value", element}};
    return {{"nodes", json::array({node})}};
  }
  std::vector<json> Sent(const std::string& method) const {
    std::vector<json> found;
    for (const json& m : sent)
      if (m["method"] == method) found.push_back(m);
    return found;
  }

  firefox::BidiSession* session = nullptr;
  std::map<std::string, std::function<json(const json&)>> answers;
  std::vector<json> sent;
};

class BidiSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    browser.session = &session;
    browser.answers["session.new"] = [](const json& c) {
      return FakeBrowser::Success(c, {{"sessionId", "s1"}, {"capabilities", json::object()}});
    };
    browser.answers["session.subscribe"] = [](const json& c) { return FakeBrowser::Success(c, json::object()); };
    browser.answers["browsingContext.getTree"] = [this](const json& c) {
      return FakeBrowser::Success(c, {{"contexts", tree}});
    };
  }
  void Start() {
    std::string error;
    ASSERT_TRUE(session.Start(1000, error)) << error;
  }
  bridge::TabState Last() { return events.states.empty() ? bridge::TabState() : events.states.back(); }
  void Navigate(const std::string& context, const std::string& url, const std::string& title) {
    browser.Event("browsingContext.navigationStarted", {{"context", context}, {"navigation", "n"}, {"url", url}});
    browser.Event("browsingContext.load", {{"context", context}, {"navigation", "n"}, {"url", url}});
    browser.AnswerTitle(title);
  }

  json tree = json::array({{{"context", "T1"}, {"url", "about:blank"}, {"parent", nullptr}, {"children", nullptr}}});
  FakeBrowser browser;
  Events events;
  firefox::BidiSession session{browser, events};
};

TEST_F(BidiSessionTest, StartOpensTheSessionAndFollowsTheTabThatIsThere) {
  tree = json::array({{{"context", "T1"}, {"url", "http://a.example/"}, {"parent", nullptr}},
                      {{"context", "T2"}, {"url", "http://b.example/x"}, {"parent", nullptr}}});
  Start();
  ASSERT_GE(browser.sent.size(), 3u);
  EXPECT_EQ(browser.sent[0]["method"], "session.new");
  EXPECT_EQ(browser.sent[1]["method"], "session.subscribe");
  EXPECT_EQ(browser.sent[1]["params"]["events"], json::array({"browsingContext"}));
  EXPECT_EQ(browser.sent[2]["method"], "browsingContext.getTree");
  EXPECT_EQ(Last().url, "http://b.example/x");
  // The titles of both tabs are read; the active one's is shown.
  auto asked = browser.Sent("browsingContext.locateNodes");
  ASSERT_EQ(asked.size(), 2u);
  browser.session->Receive(FakeBrowser::Success(asked[1], FakeBrowser::TitleNodes("  Page\n  B ")).dump());
  EXPECT_EQ(Last().title, "Page B");
  EXPECT_EQ(asked[1]["params"]["context"], "T2");
  EXPECT_EQ(asked[1]["params"]["locator"], json({{"type", "css"}, {"value", "title"}}));
}

TEST_F(BidiSessionTest, StartFailsWithTheBrowsersReason) {
  browser.answers["session.new"] = [](const json& c) {
    return json{{"type", "error"}, {"id", c["id"]}, {"error", "session not created"}, {"message", "already one"}};
  };
  std::string error;
  EXPECT_FALSE(session.Start(1000, error));
  EXPECT_EQ(error, "session.new: session not created (already one)");
  browser.answers.erase("session.new");
  std::string silent;
  EXPECT_FALSE(session.Start(50, silent));
  EXPECT_EQ(silent, "session.new: no answer from the browser");
}

TEST_F(BidiSessionTest, APageIsShownWithItsAddressWhileLoadingAndItsTitleOnceRead) {
  Start();
  EXPECT_EQ(Last().url, "");  // the blank page of a new browser is no page
  browser.Event("browsingContext.navigationStarted", {{"context", "T1"}, {"url", "http://a.example/1"}});
  EXPECT_EQ(Last().url, "http://a.example/1");
  EXPECT_TRUE(Last().loading);
  EXPECT_EQ(Last().title, "");
  // Loaded once the title is known: the address never stands beside the title of
  // the page before it.
  browser.Event("browsingContext.load", {{"context", "T1"}, {"url", "http://a.example/1"}});
  EXPECT_TRUE(Last().loading);
  browser.AnswerTitle("One");
  EXPECT_EQ(Last().title, "One");
  EXPECT_FALSE(Last().loading);
  // The next page keeps the old title until its own is read.
  browser.Event("browsingContext.navigationStarted", {{"context", "T1"}, {"url", "http://a.example/2"}});
  EXPECT_EQ(Last().title, "One");
  EXPECT_EQ(Last().url, "http://a.example/2");
  // A page without a title is named by its address.
  browser.Event("browsingContext.load", {{"context", "T1"}, {"url", "http://a.example/2"}});
  browser.session->Receive(
      FakeBrowser::Success(browser.Sent("browsingContext.locateNodes").back(), {{"nodes", json::array()}}).dump());
  EXPECT_EQ(Last().title, "http://a.example/2");
  browser.Event("browsingContext.fragmentNavigated", {{"context", "T1"}, {"url", "http://a.example/2#x"}});
  EXPECT_EQ(Last().url, "http://a.example/2#x");
  // A title that cannot be read leaves the old one, and the page still loads.
  browser.Event("browsingContext.navigationStarted", {{"context", "T1"}, {"url", "http://a.example/3"}});
  browser.Event("browsingContext.load", {{"context", "T1"}, {"url", "http://a.example/3"}});
  json ask = browser.Sent("browsingContext.locateNodes").back();
  browser.session->Receive(json({{"type", "error"}, {"id", ask["id"]}, {"error", "no such frame"}}).dump());
  EXPECT_FALSE(Last().loading);
  EXPECT_EQ(Last().title, "http://a.example/2");
  // A stopped or failed load is no longer loading.
  browser.Event("browsingContext.navigationStarted", {{"context", "T1"}, {"url", "http://a.example/4"}});
  browser.Event("browsingContext.navigationAborted", {{"context", "T1"}, {"url", "http://a.example/4"}});
  EXPECT_FALSE(Last().loading);
  EXPECT_EQ(events.closed, 0);
}

TEST_F(BidiSessionTest, ATitleReadForAnEarlierPageIsDropped) {
  Start();
  browser.Event("browsingContext.navigationStarted", {{"context", "T1"}, {"url", "http://a.example/1"}});
  browser.Event("browsingContext.domContentLoaded", {{"context", "T1"}, {"url", "http://a.example/1"}});
  json late = browser.Sent("browsingContext.locateNodes").back();
  browser.Event("browsingContext.navigationStarted", {{"context", "T1"}, {"url", "http://a.example/2"}});
  browser.session->Receive(FakeBrowser::Success(late, FakeBrowser::TitleNodes("Old")).dump());
  EXPECT_EQ(Last().title, "");
  EXPECT_EQ(Last().url, "http://a.example/2");
}

TEST_F(BidiSessionTest, TheActiveTabFollowsNewTabsNavigationsAndClosedTabs) {
  Start();
  Navigate("T1", "http://a.example/", "A");
  // A new window or tab is the active one; a frame inside a page is no tab.
  browser.Event("browsingContext.contextCreated", {{"context", "T2"}, {"url", "about:blank"}, {"parent", nullptr}});
  EXPECT_EQ(Last().url, "");
  browser.Event("browsingContext.contextCreated", {{"context", "F1"}, {"url", "http://f.example/"}, {"parent", "T2"}});
  browser.Event("browsingContext.navigationStarted", {{"context", "F1"}, {"url", "http://f.example/2"}});
  EXPECT_EQ(Last().url, "");
  Navigate("T2", "http://b.example/", "B");
  EXPECT_EQ(Last().title, "B");
  // A navigation in the other tab makes it the active one again.
  Navigate("T1", "http://a.example/again", "A again");
  EXPECT_EQ(Last().url, "http://a.example/again");
  session.Reload();
  EXPECT_EQ(browser.sent.back()["params"]["context"], "T1");
  // Closing the active tab shows the one active before it.
  browser.Event("browsingContext.contextDestroyed", {{"context", "T1"}, {"url", "http://a.example/again"}});
  EXPECT_EQ(Last().url, "http://b.example/");
  EXPECT_EQ(Last().title, "B");
}

TEST_F(BidiSessionTest, ATabNeverAnnouncedIsLookedUpAndItsEventsKeepTheirOrder) {
  Start();
  Navigate("T1", "http://a.example/", "A");
  // The browser swaps the tab's context for a new one without announcing it.
  browser.answers.erase("browsingContext.getTree");
  browser.Event("browsingContext.domContentLoaded", {{"context", "T3"}, {"url", "http://b.example/"}});
  ASSERT_EQ(browser.sent.back()["method"], "browsingContext.getTree");
  json ask = browser.sent.back();
  // What comes while the tree is asked for waits for it: a page made ready for a
  // new tab, which the tree will not list, and the load of the swapped tab.
  browser.Event("browsingContext.contextCreated", {{"context", "P1"}, {"url", "about:blank"}, {"parent", nullptr}});
  browser.Event("browsingContext.load", {{"context", "T3"}, {"url", "http://b.example/"}});
  EXPECT_EQ(Last().url, "http://a.example/");
  json tabs = json::array({{{"context", "T3"}, {"url", "http://b.example/"}, {"parent", nullptr}}});
  browser.session->Receive(FakeBrowser::Success(ask, {{"contexts", tabs}}).dump());
  // T1, no longer listed, has gone; T3 is the active tab, its load seen after.
  EXPECT_EQ(Last().url, "http://b.example/");
  browser.AnswerTitle("B");
  EXPECT_EQ(Last().title, "B");
  EXPECT_FALSE(Last().loading);
  session.Reload();
  EXPECT_EQ(browser.sent.back()["params"]["context"], "T3");
  // A context that the tree does not list is a frame: asked about once.
  size_t asked = browser.Sent("browsingContext.getTree").size();
  browser.Event("browsingContext.load", {{"context", "F9"}, {"url", "http://f.example/"}});
  browser.session->Receive(FakeBrowser::Success(browser.sent.back(), {{"contexts", tabs}}).dump());
  browser.Event("browsingContext.load", {{"context", "F9"}, {"url", "http://f.example/2"}});
  browser.Event("browsingContext.navigationStarted", {{"context", "P1"}, {"url", "http://p.example/"}});
  EXPECT_EQ(browser.Sent("browsingContext.getTree").size(), asked + 1);
  EXPECT_EQ(Last().url, "http://b.example/");
}

TEST_F(BidiSessionTest, RequestsGoToTheActiveTab) {
  session.Navigate("http://x.example/");
  EXPECT_TRUE(browser.sent.empty());  // no tab yet: nothing is sent
  browser.answers["browser.getClientWindows"] = [](const json& c) {
    return FakeBrowser::Success(c, {{"clientWindows", json::array({{{"clientWindow", "W1"}, {"state", "normal"}}})}});
  };
  Start();
  size_t before = browser.sent.size();
  session.Navigate("http://x.example/'+alert(1)+'");
  session.Reload();
  session.Stop();
  session.Activate();
  ASSERT_EQ(browser.sent.size(), before + 5);
  json navigate = browser.sent[before], reload = browser.sent[before + 1], stop = browser.sent[before + 2],
       activate = browser.sent[before + 4];
  EXPECT_EQ(navigate["method"], "browsingContext.navigate");
  EXPECT_EQ(navigate["params"], json({{"context", "T1"}, {"url", "http://x.example/'+alert(1)+'"}, {"wait", "none"}}));
  EXPECT_EQ(reload["method"], "browsingContext.reload");
  EXPECT_EQ(reload["params"]["context"], "T1");
  // Stopping runs the one fixed script, in a sandbox of its own.
  EXPECT_EQ(stop["method"], "script.evaluate");
  EXPECT_EQ(stop["params"]["expression"], "window.stop()");
  EXPECT_EQ(stop["params"]["target"]["context"], "T1");
  EXPECT_TRUE(stop["params"]["target"]["sandbox"].is_string());
  EXPECT_EQ(activate["method"], "browsingContext.activate");
  EXPECT_EQ(activate["params"], json({{"context", "T1"}}));
}

TEST_F(BidiSessionTest, ActivatingRestoresAMinimizedWindowFirst) {
  tree = json::array({{{"context", "T1"}, {"url", "http://a.example/"}, {"parent", nullptr}, {"clientWindow", "W1"}}});
  std::string state = "minimized";
  browser.answers["browser.getClientWindows"] = [&state](const json& c) {
    json windows = json::array({{{"clientWindow", "W0"}, {"state", "normal"}}, {{"clientWindow", "W1"}, {"state", state}}});
    return FakeBrowser::Success(c, {{"clientWindows", windows}});
  };
  browser.answers["browser.setClientWindowState"] = [](const json& c) { return FakeBrowser::Success(c, json::object()); };
  Start();
  size_t before = browser.sent.size();
  session.Activate();
  ASSERT_EQ(browser.sent.size(), before + 3);
  EXPECT_EQ(browser.sent[before + 1]["method"], "browser.setClientWindowState");
  EXPECT_EQ(browser.sent[before + 1]["params"], json({{"clientWindow", "W1"}, {"state", "normal"}}));
  EXPECT_EQ(browser.sent[before + 2]["method"], "browsingContext.activate");
  // A window on the screen is only activated; so is any when the browser cannot tell.
  state = "maximized";
  session.Activate();
  EXPECT_EQ(browser.sent.back()["method"], "browsingContext.activate");
  EXPECT_EQ(browser.Sent("browser.setClientWindowState").size(), 1u);
  browser.answers["browser.getClientWindows"] = [](const json& c) {
    return json{{"type", "error"}, {"id", c["id"]}, {"error", "unknown command"}};
  };
  session.Activate();
  EXPECT_EQ(browser.sent.back()["method"], "browsingContext.activate");
}

TEST_F(BidiSessionTest, AStoppedLoadEndsOnceTheStopHasRun) {
  Start();
  browser.Event("browsingContext.navigationStarted", {{"context", "T1"}, {"url", "http://a.example/slow"}});
  session.Stop();
  json stop = browser.sent.back();
  EXPECT_TRUE(Last().loading);
  browser.session->Receive(FakeBrowser::Success(stop, {{"type", "success"}, {"realm", "r"}}).dump());
  EXPECT_FALSE(Last().loading);
  // A stop answered after the next load began leaves that load going.
  browser.Event("browsingContext.navigationStarted", {{"context", "T1"}, {"url", "http://a.example/1"}});
  session.Stop();
  stop = browser.sent.back();
  browser.Event("browsingContext.navigationStarted", {{"context", "T1"}, {"url", "http://a.example/2"}});
  browser.session->Receive(FakeBrowser::Success(stop, {{"type", "success"}, {"realm", "r"}}).dump());
  EXPECT_TRUE(Last().loading);
}

TEST_F(BidiSessionTest, TheBrowsersEndIsReportedOnceAndEndsWaitingCalls) {
  Start();
  session.ChannelClosed();
  session.ChannelClosed();
  EXPECT_EQ(events.closed, 1);
  size_t reports = events.states.size();
  browser.Event("browsingContext.navigationStarted", {{"context", "T1"}, {"url", "http://a.example/"}});
  EXPECT_EQ(events.states.size(), reports);
  size_t sent = browser.sent.size();
  session.End(true, 1000);  // returns at once: the browser has gone
  EXPECT_EQ(browser.sent.size(), sent);
}

TEST_F(BidiSessionTest, EndingTheSessionReportsNothingMore) {
  Start();
  browser.answers["browser.close"] = [this](const json& c) {
    browser.session->ChannelClosed();  // the browser goes before it answers
    return FakeBrowser::Success(c, json::object());
  };
  session.End(true, 1000);
  EXPECT_EQ(browser.sent.back()["method"], "browser.close");
  EXPECT_EQ(events.closed, 0);
}

TEST_F(BidiSessionTest, MessagesABrowserShouldNeverSendChangeNothing) {
  Start();
  Navigate("T1", "http://a.example/", "A");
  bridge::TabState before = Last();
  size_t reports = events.states.size();
  for (const char* bytes : {"", "not json", "[1,2]", "{\"type\":\"event\"}", "{\"type\":\"event\",\"params\":[]}",
                            "{\"type\":\"success\",\"id\":\"1\"}", "{\"type\":\"success\",\"id\":-1}",
                            "{\"type\":\"success\",\"id\":99999}", "{\"type\":\"error\",\"id\":null}",
                            "{\"type\":\"event\",\"method\":\"browsingContext.load\",\"params\":{\"context\":7}}",
                            "{\"type\":\"event\",\"method\":\"browsingContext.load\",\"params\":{\"context\":\"T9\"}}",
                            "{\"type\":\"event\",\"method\":\"browsingContext.contextDestroyed\",\"params\":{}}",
                            "\xff\xfe{", "{\"type\":\"event\",\"method\":\"x\",\"params\":{\"context\":\"T1\"}}"}) {
    session.Receive(bytes);
  }
  // A url of the wrong type is no url: the load still ends, the address stays.
  browser.Event("browsingContext.navigationStarted", {{"context", "T1"}, {"url", 5}});
  EXPECT_EQ(Last().url, before.url);
  browser.Event("browsingContext.load", {{"context", "T1"}});
  // A title node of odd shape reads as no title.
  json odd = {{"nodes", json::array({{{"type", "node"}, {"value", {{"children", "x"}}}}})}};
  session.Receive(FakeBrowser::Success(browser.Sent("browsingContext.locateNodes").back(), odd).dump());
  EXPECT_EQ(Last().title, before.url);
  EXPECT_FALSE(Last().loading);
  EXPECT_GT(events.states.size(), reports);
  EXPECT_EQ(events.closed, 0);
}

TEST(TitleFromNode, JoinsTheTextNodesAndCollapsesBlanks) {
  auto node = [](json children) {
    return json{{"type", "node"}, {"value", {{"nodeType", 1}, {"children", std::move(children)}}}};
  };
  auto text = [](int type, const char* value) {
    return json{{"type", "node"}, {"value", {{"nodeType", type}, {"nodeValue", value}}}};
  };
  EXPECT_EQ(firefox::TitleFromNode(node(json::array({text(3, " A\t "), text(8, "comment"), text(3, "\nB  ")}))),
            "A B");
  EXPECT_EQ(firefox::TitleFromNode(node(json::array())), "");
  EXPECT_EQ(firefox::TitleFromNode(json("title")), "");
}

}  // namespace
