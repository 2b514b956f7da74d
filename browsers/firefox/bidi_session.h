// The WebDriver BiDi session with the browser: commands with their answers, the
// browsingContext events, and the active tab that they make known. It speaks over
// a MessageChannel and is fed the browser's messages through Receive, so it runs
// against a fake peer as well as against the browser.
//
// The active tab is the top-level browsing context that the user last gave a
// page: one just opened (a new tab or window) or one that started a navigation.
// The protocol tells of no plain switch between tabs; that is seen at the tab's
// next navigation. A context that shows up without being announced (the browser
// swaps a new tab's context when its first page loads) is looked up in the
// browser's list of tabs, and a tab found there first is a new, active one.
//
// The page's title is read from the document's <title> element with
// browsingContext.locateNodes, without running script in the page. Stop is the one
// request that runs script: the protocol has no command to stop a load, so it calls
// window.stop() in a sandbox of the session's own, never text from outside.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "browser_session.h"
#include "web_socket.h"

namespace firefox {

class BidiSession {
 public:
  BidiSession(MessageChannel& channel, bridge::SessionEvents& events);

  // One message of the browser: the answer to a command or an event. Called on the
  // channel's thread; bytes that are not a BiDi message are passed over.
  void Receive(std::string_view message);
  // The connection has ended: the browser has gone (BrowserClosed, once).
  void ChannelClosed();

  // Opens the session and waits up to timeoutMs for each answer: session.new,
  // the subscription to browsingContext events, the tabs there are. False with
  // a one-line reason in `error`. Not on the channel's thread.
  bool Start(int timeoutMs, std::string& error);

  // Requests on the active tab, sent without waiting; with no tab nothing is sent.
  void Navigate(const std::string& url);
  void Reload();
  void Stop();
  // Restores the tab's window when it is minimized, then activates the tab.
  void Activate();

  // Ends the session, closing the browser with it when closeBrowser; waits up to
  // timeoutMs for the answer. No event is reported after it.
  void End(bool closeBrowser, int timeoutMs);

  // The active tab's state as last reported (for tests).
  bridge::TabState ActiveTab();

 private:
  struct Tab {
    std::string url;
    std::string title;  // empty until the document's title was read
    bool loading = false;
    uint64_t navigation = 0;  // counts navigations, so a late title is dropped
    std::string clientWindow;  // the browser window that holds the tab
  };
  using Reply = std::function<void(const nlohmann::json* result, const nlohmann::json* error)>;

  // Sends a command; `reply` runs on the channel's thread with its answer.
  void Command(const std::string& method, nlohmann::json params, Reply reply = nullptr);
  // Sends a command and waits for its answer; false with `error` on failure.
  bool Call(const std::string& method, nlohmann::json params, int timeoutMs, nlohmann::json& result,
            std::string& error);
  void HandleEvent(const std::string& method, const nlohmann::json& params);
  void ApplyEvent(const std::string& method, const nlohmann::json& params, const std::string& context);
  // Asks for the top-level contexts; the events that came meanwhile follow.
  void RefreshTree();
  // Adds or updates a top-level tab; `activate` makes it the active one.
  void SetTab(const std::string& context, const std::string* url, bool activate);
  // Reads the tab's title; `loaded`: the page has loaded, and counts as loaded
  // once its title is known.
  void ReadTitle(const std::string& context, bool loaded = false);
  // Reports the active tab when its state differs from the last report; releases
  // the lock first. Only on the channel's thread, so reports keep their order.
  void Report(std::unique_lock<std::mutex>& lock);
  // Takes the browser's list of tabs: gone ones are dropped, new ones added (and
  // made the active one when `newTabsActive`).
  void ApplyTree(const nlohmann::json& result, bool newTabsActive);
  std::string ActiveContext();

  MessageChannel& channel_;
  bridge::SessionEvents& events_;

  std::mutex mutex_;
  std::condition_variable answered_;
  uint64_t nextId_ = 1;
  std::map<uint64_t, Reply> pending_;
  std::map<std::string, Tab> tabs_;    // top-level contexts by id
  std::set<std::string> frames_;       // contexts inside pages, whose events are passed over
  bool refreshing_ = false;            // the tree was asked for; events wait in deferred_
  std::vector<std::pair<std::string, nlohmann::json>> deferred_;
  std::vector<std::string> recency_;   // tab ids, the most recently active last
  std::string active_;
  bool reported_ = false;
  bridge::TabState last_;
  bool closed_ = false;   // BrowserClosed was reported, or the session ended
  bool ending_ = false;
};

// The text of a document's title from the serialized <title> node: its text
// children joined, runs of blanks collapsed. Empty when there is none.
std::string TitleFromNode(const nlohmann::json& node);

}  // namespace firefox
