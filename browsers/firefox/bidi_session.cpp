#include "bidi_session.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "page_html.h"

namespace firefox {

using nlohmann::json;

namespace {

// Members are read without trusting the peer's types: a missing member or one of
// another type reads as absent.
const json* Member(const json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string TextMember(const json& object, const char* key) {
  const json* m = Member(object, key);
  return m && m->is_string() ? m->get<std::string>() : std::string();
}

// The pages a new tab or window shows, whose address the browser leaves out of its
// address bar: they are no page of the user's.
bool IsBlankPage(const std::string& url) {
  return url == "about:blank" || url == "about:newtab" || url == "about:home" || url == "about:privatebrowsing";
}

constexpr const char* kStopSandbox = "lumivane-stop";

}  // namespace

std::string TitleFromNode(const json& node) {
  const json* value = Member(node, "value");
  const json* children = value ? Member(*value, "children") : nullptr;
  if (!children || !children->is_array()) return std::string();
  std::string text;
  for (const json& child : *children) {
    const json* v = Member(child, "value");
    const json* type = v ? Member(*v, "nodeType") : nullptr;
    // Text and CDATA nodes make up the title; comments and elements do not.
    if (type && type->is_number_integer() && (type->get<int>() == 3 || type->get<int>() == 4)) {
      text += TextMember(*v, "nodeValue");
    }
  }
  return browser::CollapseBlanks(text);
}

BidiSession::BidiSession(MessageChannel& channel, bridge::SessionEvents& events)
    : channel_(channel), events_(events) {}

void BidiSession::Command(const std::string& method, json params, Reply reply) {
  uint64_t id = 0;
  bool closed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed = closed_;
    if (!closed) {
      id = nextId_++;
      if (reply) pending_[id] = std::move(reply);
    }
  }
  if (closed) {
    json error = "the browser has gone";
    if (reply) reply(nullptr, &error);
    return;
  }
  json message = {{"id", id}, {"method", method}, {"params", std::move(params)}};
  // Invalid UTF-8 from outside is replaced, never a reason to fail.
  channel_.Send(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

bool BidiSession::Call(const std::string& method, json params, int timeoutMs, json& result, std::string& error) {
  struct Answer {
    bool done = false;
    bool ok = false;
    json value;
  };
  auto answer = std::make_shared<Answer>();
  Command(method, std::move(params), [this, answer](const json* r, const json* e) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer->done = true;
    answer->ok = r != nullptr;
    answer->value = r ? *r : (e ? *e : json());
    answered_.notify_all();
  });
  std::unique_lock<std::mutex> lock(mutex_);
  if (!answered_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return answer->done; })) {
    error = method + ": no answer from the browser";
    return false;
  }
  if (!answer->ok) {
    error = method + ": " + (answer->value.is_string() ? answer->value.get<std::string>() : std::string("failed"));
    return false;
  }
  result = answer->value;
  return true;
}

void BidiSession::Receive(std::string_view message) {
  json m = json::parse(message, nullptr, false);
  if (m.is_discarded() || !m.is_object()) return;
  std::string type = TextMember(m, "type");
  if (type == "event") {
    const json* params = Member(m, "params");
    if (params && params->is_object()) HandleEvent(TextMember(m, "method"), *params);
    return;
  }
  const json* id = Member(m, "id");
  if (!id || !id->is_number_unsigned()) return;
  Reply reply;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = pending_.find(id->get<uint64_t>());
    if (it == pending_.end()) return;
    reply = std::move(it->second);
    pending_.erase(it);
  }
  if (type == "success") {
    const json* result = Member(m, "result");
    json empty = json::object();
    reply(result ? result : &empty, nullptr);
  } else {
    std::string text = TextMember(m, "error");
    std::string detail = TextMember(m, "message");
    json error = (text.empty() ? std::string("error") : text) + (detail.empty() ? "" : " (" + detail + ")");
    reply(nullptr, &error);
  }
}

void BidiSession::ChannelClosed() {
  std::map<uint64_t, Reply> pending;
  bool report = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    closed_ = true;
    report = !ending_;
    pending.swap(pending_);
  }
  json error = "the browser has gone";
  for (auto& [id, reply] : pending) reply(nullptr, &error);
  if (report) events_.BrowserClosed();
}

bool BidiSession::Start(int timeoutMs, std::string& error) {
  json result;
  // A browser started for this session has no other session; one already held by
  // someone else is refused here, and its id is never guessed.
  if (!Call("session.new", {{"capabilities", json::object()}}, timeoutMs, result, error)) return false;
  if (!Call("session.subscribe", {{"events", {"browsingContext"}}}, timeoutMs, result, error)) return false;
  struct Tree {
    bool done = false;
    std::string error;
  };
  auto tree = std::make_shared<Tree>();
  Command("browsingContext.getTree", {{"maxDepth", 0}}, [this, tree](const json* r, const json* e) {
    if (r) ApplyTree(*r, false);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!r) tree->error = e && e->is_string() ? e->get<std::string>() : "failed";
    tree->done = true;
    answered_.notify_all();
  });
  std::unique_lock<std::mutex> lock(mutex_);
  if (!answered_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return tree->done; })) {
    error = "browsingContext.getTree: no answer from the browser";
    return false;
  }
  if (!tree->error.empty()) {
    error = "browsingContext.getTree: " + tree->error;
    return false;
  }
  return true;
}

void BidiSession::ApplyTree(const json& result, bool newTabsActive) {
  const json* contexts = Member(result, "contexts");
  if (!contexts || !contexts->is_array()) return;
  std::vector<std::string> ids, added;
  for (const json& c : *contexts) {
    std::string id = TextMember(c, "context");
    if (!id.empty()) ids.push_back(id);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Tabs the browser no longer lists have gone without a word.
    for (auto it = tabs_.begin(); it != tabs_.end();) {
      if (std::find(ids.begin(), ids.end(), it->first) == ids.end()) {
        recency_.erase(std::remove(recency_.begin(), recency_.end(), it->first), recency_.end());
        if (active_ == it->first) active_ = recency_.empty() ? std::string() : recency_.back();
        it = tabs_.erase(it);
      } else {
        ++it;
      }
    }
    for (const std::string& id : ids)
      if (!tabs_.count(id)) added.push_back(id);
  }
  for (const json& c : *contexts) {
    std::string id = TextMember(c, "context");
    if (std::find(added.begin(), added.end(), id) == added.end()) continue;
    std::string url = TextMember(c, "url");
    SetTab(id, &url, newTabsActive);
    std::lock_guard<std::mutex> lock(mutex_);
    tabs_[id].clientWindow = TextMember(c, "clientWindow");
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // With no tab made active by an event, the last one listed is taken.
    if (active_.empty() && !ids.empty()) {
      active_ = ids.back();
      recency_.erase(std::remove(recency_.begin(), recency_.end(), active_), recency_.end());
      recency_.push_back(active_);
    }
    Report(lock);
  }
  for (const std::string& id : added) ReadTitle(id);
}

void BidiSession::RefreshTree() {
  Command("browsingContext.getTree", {{"maxDepth", 0}}, [this](const json* r, const json*) {
    if (r) ApplyTree(*r, true);
    std::vector<std::pair<std::string, json>> replay;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A context that the browser does not list as a tab is a frame inside a
      // page, or has gone, or was never shown (a new tab's page made ready in
      // advance): its events, its announcement too, are passed over from now on.
      for (const auto& [method, params] : deferred_) {
        std::string context = TextMember(params, "context");
        if (!tabs_.count(context)) frames_.insert(context);
      }
      replay.swap(deferred_);
      refreshing_ = false;
    }
    for (const auto& [method, params] : replay) HandleEvent(method, params);
  });
}

void BidiSession::SetTab(const std::string& context, const std::string* url, bool activate) {
  std::lock_guard<std::mutex> lock(mutex_);
  Tab& tab = tabs_[context];
  if (url) tab.url = *url;
  auto it = std::find(recency_.begin(), recency_.end(), context);
  if (it == recency_.end()) {
    recency_.insert(recency_.begin(), context);
    it = recency_.begin();
  }
  if (activate) {
    recency_.erase(it);
    recency_.push_back(context);
    active_ = context;
  }
}

void BidiSession::HandleEvent(const std::string& method, const json& params) {
  std::string context = TextMember(params, "context");
  if (context.empty()) return;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // While the tree is asked for, events wait, so that they keep their order.
    if (refreshing_) {
      deferred_.emplace_back(method, params);
      return;
    }
    // A context never announced (the browser may swap a tab's context, as for a
    // new tab's page) is looked up in the tree before its event counts.
    if (frames_.count(context) && method != "browsingContext.contextDestroyed") return;
    bool known = tabs_.count(context) > 0;
    if (!known && method != "browsingContext.contextCreated" && method != "browsingContext.contextDestroyed") {
      refreshing_ = true;
      deferred_.emplace_back(method, params);
      lock.unlock();
      RefreshTree();
      return;
    }
  }
  ApplyEvent(method, params, context);
}

void BidiSession::ApplyEvent(const std::string& method, const json& params, const std::string& context) {
  const json* urlMember = Member(params, "url");
  std::string url = urlMember && urlMember->is_string() ? urlMember->get<std::string>() : std::string();
  const std::string* newUrl = urlMember && urlMember->is_string() ? &url : nullptr;

  if (method == "browsingContext.contextCreated") {
    const json* parent = Member(params, "parent");
    std::string window = TextMember(params, "clientWindow");
    // Frames inside a page are not tabs.
    if (parent && !parent->is_null()) {
      std::lock_guard<std::mutex> lock(mutex_);
      frames_.insert(context);
      return;
    }
    SetTab(context, newUrl, true);
    std::unique_lock<std::mutex> lock(mutex_);
    if (!window.empty()) tabs_[context].clientWindow = window;
    Report(lock);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (method == "browsingContext.contextDestroyed") frames_.erase(context);
    if (!tabs_.count(context)) return;  // a frame's event
  }
  if (method == "browsingContext.contextDestroyed") {
    std::unique_lock<std::mutex> lock(mutex_);
    tabs_.erase(context);
    recency_.erase(std::remove(recency_.begin(), recency_.end(), context), recency_.end());
    if (active_ == context) active_ = recency_.empty() ? std::string() : recency_.back();
    Report(lock);
    return;
  }
  bool readTitle = false;
  if (method == "browsingContext.navigationStarted") {
    SetTab(context, newUrl, true);
    std::lock_guard<std::mutex> lock(mutex_);
    Tab& tab = tabs_[context];
    tab.loading = true;
    ++tab.navigation;
  } else if (method == "browsingContext.load" || method == "browsingContext.domContentLoaded" ||
             method == "browsingContext.navigationCommitted" || method == "browsingContext.fragmentNavigated" ||
             method == "browsingContext.historyUpdated") {
    SetTab(context, newUrl, false);
    readTitle = method != "browsingContext.navigationCommitted" && method != "browsingContext.fragmentNavigated";
  } else if (method == "browsingContext.navigationFailed" || method == "browsingContext.navigationAborted") {
    std::lock_guard<std::mutex> lock(mutex_);
    tabs_[context].loading = false;
  } else {
    return;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    Report(lock);
  }
  if (readTitle) ReadTitle(context, method == "browsingContext.load");
}

void BidiSession::ReadTitle(const std::string& context, bool loaded) {
  uint64_t navigation = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = tabs_.find(context);
    if (it == tabs_.end()) return;
    navigation = it->second.navigation;
  }
  json params = {{"context", context},
                 {"locator", {{"type", "css"}, {"value", "title"}}},
                 {"maxNodeCount", 1},
                 {"serializationOptions", {{"maxDomDepth", 1}, {"includeShadowTree", "none"}}}};
  Command("browsingContext.locateNodes", std::move(params),
          [this, context, navigation, loaded](const json* r, const json*) {
            std::unique_lock<std::mutex> lock(mutex_);
            auto it = tabs_.find(context);
            if (it == tabs_.end() || it->second.navigation != navigation) return;
            Tab& tab = it->second;
            // A loaded page counts as loaded once its title is known, so that its
            // address is never shown beside the title of the page before it.
            if (loaded) tab.loading = false;
            // Not read (the document went away meanwhile): the title stays.
            if (r) {
              const json* nodes = Member(*r, "nodes");
              std::string title = nodes && nodes->is_array() && !nodes->empty() ? TitleFromNode(nodes->front()) : "";
              // A page without a title is named by its address, as the address bar
              // names it; a blank page has none, so its "New Tab" is never taken
              // for the next page's.
              if (IsBlankPage(tab.url)) title.clear();
              else if (title.empty()) title = tab.url;
              tab.title = title;
            }
            Report(lock);
          });
}

void BidiSession::Report(std::unique_lock<std::mutex>& lock) {
  bridge::TabState state;
  auto it = tabs_.find(active_);
  if (it != tabs_.end() && !it->second.url.empty() && !IsBlankPage(it->second.url)) {
    state.url = it->second.url;
    state.title = it->second.title;
  }
  if (it != tabs_.end()) state.loading = it->second.loading;
  bool same = reported_ && state.url == last_.url && state.title == last_.title && state.loading == last_.loading;
  bool silent = ending_ || closed_;
  if (!same) {
    last_ = state;
    reported_ = true;
  }
  lock.unlock();
  if (!same && !silent) events_.ActiveTabChanged(state);
}

std::string BidiSession::ActiveContext() {
  std::lock_guard<std::mutex> lock(mutex_);
  return active_;
}

void BidiSession::Navigate(const std::string& url) {
  std::string context = ActiveContext();
  if (context.empty()) return;
  Command("browsingContext.navigate", {{"context", context}, {"url", url}, {"wait", "none"}});
}

void BidiSession::Reload() {
  std::string context = ActiveContext();
  if (context.empty()) return;
  Command("browsingContext.reload", {{"context", context}, {"wait", "none"}});
}

void BidiSession::Stop() {
  std::string context;
  uint64_t navigation = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    context = active_;
    auto it = tabs_.find(context);
    if (it == tabs_.end()) return;
    navigation = it->second.navigation;
  }
  // The browser tells of no end of a load that window.stop() cut short: once the
  // call has run, the tab's load is over, unless a new one has begun meanwhile.
  Command("script.evaluate",
          {{"expression", "window.stop()"},
           {"target", {{"context", context}, {"sandbox", kStopSandbox}}},
           {"awaitPromise", false},
           {"resultOwnership", "none"}},
          [this, context, navigation](const json* r, const json*) {
            if (!r) return;
            {
              std::unique_lock<std::mutex> lock(mutex_);
              auto it = tabs_.find(context);
              if (it == tabs_.end() || it->second.navigation != navigation || !it->second.loading) return;
              it->second.loading = false;
              Report(lock);
            }
            // The part of the page that came before the stop may have a title.
            ReadTitle(context);
          });
}

void BidiSession::Activate() {
  std::string context, window;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    context = active_;
    auto it = tabs_.find(context);
    if (it == tabs_.end()) return;
    window = it->second.clientWindow;
  }
  // Activating a tab focuses its window but leaves a minimized one minimized:
  // such a window is restored first.
  Command("browser.getClientWindows", json::object(), [this, context, window](const json* r, const json*) {
    const json* windows = r ? Member(*r, "clientWindows") : nullptr;
    bool minimized = false;
    if (windows && windows->is_array() && !window.empty()) {
      for (const json& w : *windows)
        if (TextMember(w, "clientWindow") == window && TextMember(w, "state") == "minimized") minimized = true;
    }
    if (!minimized) {
      Command("browsingContext.activate", {{"context", context}});
      return;
    }
    Command("browser.setClientWindowState", {{"clientWindow", window}, {"state", "normal"}},
            [this, context](const json*, const json*) { Command("browsingContext.activate", {{"context", context}}); });
  });
}

void BidiSession::End(bool closeBrowser, int timeoutMs) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  json result;
  std::string error;
  Call(closeBrowser ? "browser.close" : "session.end", json::object(), timeoutMs, result, error);
}

bridge::TabState BidiSession::ActiveTab() {
  std::lock_guard<std::mutex> lock(mutex_);
  return last_;
}

}  // namespace firefox
