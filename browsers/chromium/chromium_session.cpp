#include "chromium_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>

namespace chromium {

namespace {

using nlohmann::json;

// Reads of the browser's messages, which may hold anything: a field of the wrong
// kind reads as empty.
const json& Field(const json& object, const char* name) {
  static const json none;
  if (!object.is_object()) return none;
  auto it = object.find(name);
  return it == object.end() ? none : *it;
}

std::string Text(const json& object, const char* name) {
  const json& value = Field(object, name);
  return value.is_string() ? value.get<std::string>() : std::string();
}

// The embedder's word on whether the tab is the one shown in its window; a tab
// without it (a browser that does not say) counts as shown.
bool InFront(const json& info) {
  const json& active = Field(Field(info, "embedderData"), "tabActive");
  return active.is_boolean() ? active.get<bool>() : true;
}

bool SameState(const bridge::TabState& a, const bridge::TabState& b) {
  return a.url == b.url && a.title == b.title && a.loading == b.loading;
}

void WaitForExit(pid_t pid, int seconds) {
  for (int tries = 0; tries < seconds * 50; ++tries) {
    pid_t ended = waitpid(pid, nullptr, WNOHANG);
    if (ended == pid || (ended < 0 && errno != EINTR)) return;
    usleep(20000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

ChromiumSession::ChromiumSession(int readFd, int writeFd, pid_t browser, std::chrono::milliseconds poll)
    : readFd_(readFd), writeFd_(writeFd), browser_(browser), poll_(poll) {}

ChromiumSession::~ChromiumSession() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The reader ends without a word to the frame.
    events_ = nullptr;
    if (browser_ > 0 && !closed_) Send("Browser.close", json::object());
  }
  if (browser_ > 0) {
    // A browser that has not gone in ten seconds is asked by signal, then ended.
    for (int tries = 0; tries < 500; ++tries) {
      pid_t ended = waitpid(browser_, nullptr, WNOHANG);
      if (ended == browser_ || (ended < 0 && errno != EINTR)) break;
      if (tries == 499) {
        kill(browser_, SIGTERM);
        WaitForExit(browser_, 5);
      }
      usleep(20000);
    }
  }
  if (stopPipe_[1] >= 0) {
    const char stop = 1;
    [[maybe_unused]] ssize_t n = write(stopPipe_[1], &stop, 1);
  }
  if (reader_.joinable()) reader_.join();
  for (int fd : {readFd_, writeFd_, stopPipe_[0], stopPipe_[1]})
    if (fd >= 0) close(fd);
}

bool ChromiumSession::Open(bridge::SessionEvents& events, std::string& error) {
  // A browser that goes away while we write must not end the bridge.
  struct sigaction current {};
  if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
  if (pipe2(stopPipe_, O_CLOEXEC) != 0) {
    error = "no pipe";
    return false;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  events_ = &events;
  // Tabs, and the pages in them for their addresses and titles.
  openId_ = Send("Target.setDiscoverTargets",
                 {{"discover", true}, {"filter", json::array({{{"type", "tab"}}, {{"type", "page"}}})}});
  if (openId_ < 0) {
    error = "the browser's debugging pipe is closed";
    return false;
  }
  reader_ = std::thread(&ChromiumSession::ReadLoop, this);
  // A browser starting on a loaded machine may take a while; one that ends or
  // never answers is reported.
  answer_.wait_for(lock, std::chrono::seconds(60), [this] { return answered_ || closed_; });
  if (!answered_) {
    error = closed_ ? "the browser ended before it answered" : "the browser did not answer within 60 seconds";
    events_ = nullptr;
    return false;
  }
  return true;
}

void ChromiumSession::Navigate(const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  Tab* tab = ActiveTab();
  if (tab && !tab->pageSession.empty())
    Send("Page.navigate", {{"url", url}}, tab->pageSession);
  else
    pendingAddress_ = url;
}

void ChromiumSession::Reload() {
  std::lock_guard<std::mutex> lock(mutex_);
  SendToActivePage("Page.reload", json::object());
}

void ChromiumSession::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  Tab* tab = ActiveTab();
  if (!tab || tab->pageSession.empty()) return;
  long id = Send("Page.stopLoading", json::object(), tab->pageSession);
  if (id > 0) stopRequests_[id] = tab->id;
}

void ChromiumSession::Activate() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Tab* tab = ActiveTab()) Send("Target.activateTarget", {{"targetId", tab->page.empty() ? tab->id : tab->page}});
}

long ChromiumSession::Send(const std::string& method, const json& params, const std::string& session) {
  if (closed_) return -1;
  json message{{"id", nextId_}, {"method", method}, {"params", params}};
  if (!session.empty()) message["sessionId"] = session;
  // Texts that are not UTF-8 (an address of Latin-1 bytes) go with U+FFFD in place
  // of each bad byte instead of ending the bridge.
  if (!WriteMessage(writeFd_, message.dump(-1, ' ', false, json::error_handler_t::replace))) return -1;
  return nextId_++;
}

void ChromiumSession::SendToActivePage(const std::string& method, const json& params) {
  Tab* tab = ActiveTab();
  if (tab && !tab->pageSession.empty()) Send(method, params, tab->pageSession);
}

ChromiumSession::Tab* ChromiumSession::ActiveTab() {
  Tab* best = nullptr;
  for (auto& [id, tab] : tabs_)
    if (!best || (tab.front && !best->front) || (tab.front == best->front && tab.since > best->since)) best = &tab;
  return best;
}

ChromiumSession::Tab* ChromiumSession::TabOfPage(const std::string& page) {
  for (auto& [id, tab] : tabs_)
    if (!page.empty() && tab.page == page) return &tab;
  return nullptr;
}

void ChromiumSession::ReadLoop() {
  MessageSplitter splitter;
  char buffer[65536];
  for (;;) {
    int timeout = -1;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Which tab is in front is only known by asking; with one tab there is
      // nothing to ask, so a browser at rest costs nothing.
      if (tabs_.size() >= 2) timeout = static_cast<int>(poll_.count());
    }
    pollfd fds[2] = {{readFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    int ready = ::poll(fds, 2, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[1].revents) return;
    if (ready == 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!listId_) listId_ = Send("Target.getTargets", {{"filter", json::array({{{"type", "tab"}}})}});
      continue;
    }
    ssize_t n = read(readFd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    splitter.Feed(buffer, static_cast<size_t>(n), [this](std::string&& text) { Handle(text); });
  }
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  answer_.notify_all();
  if (events_) events_->BrowserClosed();
  events_ = nullptr;
}

void ChromiumSession::Handle(const std::string& text) {
  json message = json::parse(text, nullptr, false);
  if (!message.is_object()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  const json& id = Field(message, "id");
  if (id.is_number_integer()) {
    if (id.get<long>() == openId_) {
      answered_ = true;
      answer_.notify_all();
    } else if (id.get<long>() == listId_) {
      listId_ = 0;
      TabsListed(Field(Field(message, "result"), "targetInfos"));
    } else {
      PageInfoArrived(id.get<long>(), message);
    }
  } else {
    HandleEvent(message);
  }
  ReportActiveTab();
}

void ChromiumSession::HandleEvent(const json& message) {
  const std::string method = Text(message, "method");
  const json& params = Field(message, "params");
  const json& info = Field(params, "targetInfo");
  if (method == "Target.targetCreated" && Text(info, "type") == "tab") {
    TabFound(info);
  } else if (method == "Target.targetInfoChanged") {
    if (Text(info, "type") == "tab") {
      TabsListed(json::array({info}));
    } else if (Tab* tab = TabOfPage(Text(info, "targetId"))) {
      tab->state.url = Text(info, "url");
      tab->state.title = Text(info, "title");
    }
  } else if (method == "Target.targetDestroyed") {
    const std::string target = Text(params, "targetId");
    if (!tabs_.erase(target))
      if (Tab* tab = TabOfPage(target)) tab->page.clear(), tab->pageSession.clear();
  } else if (method == "Target.attachedToTarget") {
    const std::string session = Text(params, "sessionId");
    if (Text(info, "type") == "tab") {
      auto it = tabs_.find(Text(info, "targetId"));
      if (it == tabs_.end()) return;
      it->second.session = session;
      // The page in the tab, now and after each change of process, comes to us.
      Send("Target.setAutoAttach", {{"autoAttach", true}, {"waitForDebuggerOnStart", false}, {"flatten", true}}, session);
    } else if (Text(info, "type") == "page") {
      const std::string parent = Text(message, "sessionId");
      for (auto& [tabId, tab] : tabs_) {
        if (parent.empty() || tab.session != parent) continue;
        tab.page = Text(info, "targetId");
        tab.pageSession = session;
        tab.state.url = Text(info, "url");
        tab.state.title = Text(info, "title");
        tab.state.loading = false;
        Send("Page.enable", json::object(), session);
        if (!pendingAddress_.empty() && ActiveTab() == &tab) {
          Send("Page.navigate", {{"url", pendingAddress_}}, session);
          pendingAddress_.clear();
        }
      }
    }
  } else if (method == "Target.detachedFromTarget") {
    const std::string session = Text(params, "sessionId");
    for (auto& [tabId, tab] : tabs_)
      if (!session.empty() && tab.pageSession == session) tab.page.clear(), tab.pageSession.clear();
  } else if (method == "Page.frameStartedLoading" || method == "Page.frameStoppedLoading") {
    const std::string session = Text(message, "sessionId");
    for (auto& [tabId, tab] : tabs_) {
      // Only the tab's own document counts, not its frames.
      if (session.empty() || tab.pageSession != session || Text(params, "frameId") != tab.page) continue;
      if (method == "Page.frameStartedLoading") {
        tab.state.loading = true;
        tab.stopping = false;
        // A load in the tab in front of its window: the user is at that window.
        if (tab.front) tab.since = ++clock_;
      } else {
        // The load counts as ended once the page's title is known.
        tab.stopping = true;
        AskForPageInfo(tab);
      }
    }
  } else if (method == "Page.navigatedWithinDocument") {
    const std::string session = Text(message, "sessionId");
    for (auto& [tabId, tab] : tabs_)
      if (!session.empty() && tab.pageSession == session && Text(params, "frameId") == tab.page) AskForPageInfo(tab);
  }
}

void ChromiumSession::AskForPageInfo(Tab& tab) {
  long id = Send("Target.getTargetInfo", {{"targetId", tab.page}});
  if (id > 0) infoRequests_[id] = tab.id;
}

void ChromiumSession::PageInfoArrived(long id, const json& message) {
  // A navigation halted before its page arrived ends without a word of the
  // browser's: the halt's answer ends the load.
  auto stop = stopRequests_.find(id);
  if (stop != stopRequests_.end()) {
    auto it = tabs_.find(stop->second);
    stopRequests_.erase(stop);
    if (it != tabs_.end() && it->second.state.loading) {
      it->second.stopping = true;
      AskForPageInfo(it->second);
    }
    return;
  }
  auto request = infoRequests_.find(id);
  if (request == infoRequests_.end()) return;
  auto it = tabs_.find(request->second);
  infoRequests_.erase(request);
  if (it == tabs_.end()) return;
  Tab& tab = it->second;
  const json& info = Field(Field(message, "result"), "targetInfo");
  if (!tab.page.empty() && Text(info, "targetId") == tab.page) {
    tab.state.url = Text(info, "url");
    tab.state.title = Text(info, "title");
  }
  // An answer, or an error in its place, ends the load.
  if (tab.stopping) tab.state.loading = tab.stopping = false;
}

void ChromiumSession::TabFound(const json& info) {
  const std::string id = Text(info, "targetId");
  if (id.empty() || tabs_.count(id)) return;
  Tab& tab = tabs_[id];
  tab.id = id;
  tab.front = InFront(info);
  tab.since = tab.front ? ++clock_ : 0;
  tab.state.url = Text(info, "url");
  tab.state.title = Text(info, "title");
  Send("Target.attachToTarget", {{"targetId", id}, {"flatten", true}});
}

void ChromiumSession::TabsListed(const json& infos) {
  if (!infos.is_array()) return;
  for (const json& info : infos) {
    if (Text(info, "type") != "tab") continue;
    auto it = tabs_.find(Text(info, "targetId"));
    if (it == tabs_.end()) {
      TabFound(info);
      continue;
    }
    // A report without the embedder's word leaves the tab where it was.
    if (!Field(Field(info, "embedderData"), "tabActive").is_boolean()) continue;
    bool front = InFront(info);
    if (front && !it->second.front) it->second.since = ++clock_;
    it->second.front = front;
  }
}

void ChromiumSession::ReportActiveTab() {
  if (!events_) return;
  Tab* tab = ActiveTab();
  std::string id = tab ? tab->id : std::string();
  bridge::TabState state = tab ? tab->state : bridge::TabState();
  if (reportedOnce_ && id == reportedTab_ && SameState(state, reported_)) return;
  reportedOnce_ = true;
  reportedTab_ = id;
  reported_ = state;
  events_->ActiveTabChanged(state);
}

}  // namespace chromium
