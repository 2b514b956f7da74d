// The Chromium family's session: the DevTools protocol over the browser's
// debugging pipe. The session follows the browser's tabs (tab targets, each with
// the page shown in it), takes as the active tab the one most recently come to the
// front of its window or seen to start loading there, and drives that tab's page.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json_fwd.hpp>

#include "browser_session.h"
#include "devtools_pipe.h"

namespace chromium {

class ChromiumSession : public bridge::BrowserSession {
 public:
  // A browser already started: `readFd` carries its messages, `writeFd` takes
  // ours; `browser` is its process (0 when it is none of ours to end). The
  // session owns the descriptors. Tabs are asked which of them is in front every
  // `poll` while there are two or more.
  ChromiumSession(int readFd, int writeFd, pid_t browser,
                  std::chrono::milliseconds poll = std::chrono::milliseconds(1000));
  ~ChromiumSession() override;

  bool Open(bridge::SessionEvents& events, std::string& error) override;
  void Navigate(const std::string& url) override;
  void Reload() override;
  void Stop() override;
  void Activate() override;

 private:
  struct Tab {
    std::string id;          // the tab target
    std::string session;     // our session on the tab target
    std::string page;        // the page target shown in the tab
    std::string pageSession; // our session on that page
    bridge::TabState state;
    bool stopping = false;   // the load ended; its title is being asked for
    bool front = false;      // the tab is the one shown in its window
    unsigned long since = 0; // when it came to the front or started a load
  };

  void ReadLoop();
  void Handle(const std::string& text);
  void HandleEvent(const nlohmann::json& message);
  void TabFound(const nlohmann::json& info);
  void TabsListed(const nlohmann::json& infos);
  // Asks for the page's address and title now (the browser does not tell when a
  // page's title arrives).
  void AskForPageInfo(Tab& tab);
  void PageInfoArrived(long id, const nlohmann::json& message);
  // Sends a command; the caller holds mutex_. Returns its id.
  long Send(const std::string& method, const nlohmann::json& params, const std::string& session = std::string());
  // Sends a command to the active tab's page; nothing without one.
  void SendToActivePage(const std::string& method, const nlohmann::json& params);
  Tab* ActiveTab();
  Tab* TabOfPage(const std::string& page);
  void ReportActiveTab();

  int readFd_, writeFd_;
  pid_t browser_;
  std::chrono::milliseconds poll_;
  bridge::SessionEvents* events_ = nullptr;
  std::thread reader_;
  int stopPipe_[2] = {-1, -1};

  std::mutex mutex_;
  long nextId_ = 1;
  long listId_ = 0;  // the pending Target.getTargets
  long openId_ = 0;  // the first command, answered once the browser is there
  bool answered_ = false;
  std::condition_variable answer_;
  unsigned long clock_ = 0;
  std::map<std::string, Tab> tabs_;  // by tab target id
  std::map<long, std::string> infoRequests_;  // Target.getTargetInfo sent, for the tab
  std::map<long, std::string> stopRequests_;  // Page.stopLoading sent, for the tab
  std::string reportedTab_;
  bridge::TabState reported_;
  bool reportedOnce_ = false;
  bool closed_ = false;
  // An address asked for before the browser had shown a tab: opened in the first.
  std::string pendingAddress_;
};

}  // namespace chromium
