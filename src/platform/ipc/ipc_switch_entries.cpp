// The switch-list entries of the other processes. Every peer is asked at once, so
// the list waits for the slowest peer, not for the sum of them. A peer that let a
// request run out (stopped, or its main thread busy) is not asked again while that
// request is open: the open request is kept, and each later look at the list gives
// it only a short wait. When the peer answers it, it is in that list again.
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "ipc_exchange.h"
#include "ipc_internal.h"
#include "ipc_protocol.h"
#include "ipc_windows.h"

namespace pmipc {

namespace {

// How long a look at the list waits for a peer that left its last request
// unanswered, in milliseconds before PM_TIME_SCALE.
constexpr int kUnansweredWaitMs = 50;

std::mutex standingMutex;
// Requests a peer has not answered yet, by socket path; a look at the list takes
// one over while it waits and puts it back when it is still not answered.
std::map<std::string, std::unique_ptr<Exchange>>& OpenRequests() {
  static auto* open = new std::map<std::string, std::unique_ptr<Exchange>>;
  return *open;
}
// Sockets whose last request ran out; an answer takes one off.
std::set<std::string>& Unanswered() {
  static auto* paths = new std::set<std::string>;
  return *paths;
}
std::atomic<unsigned> fullWaitsInVain{0};
std::atomic<unsigned> fullTimeOuts{0};

int UnansweredWaitMs() {
  int ms = ScaledMs(kUnansweredWaitMs);
  return ms < 20 ? 20 : ms;
}

void AppendEntries(unsigned slot, const std::string& reply, std::vector<SWENTRY>& out) {
  WireReader in(reply);
  uint32_t n = 0;
  if (!in.u32(&n)) return;
  for (uint32_t i = 0; i < n; ++i) {
    SWENTRY e{};
    uint32_t hwnd = 0, icon = 0, pid = 0, vis = 0, jump = 0;
    std::string title;
    if (!in.u32(&hwnd) || !in.u32(&icon) || !in.u32(&pid) || !in.u32(&vis) || !in.u32(&jump) || !in.str(&title)) return;
    // Only the windows of that process itself are taken from it.
    if (SlotOf(hwnd) != slot) continue;
    e.hswitch = hwnd;
    e.swctl.hwnd = hwnd;
    e.swctl.hwndIcon = icon;
    e.swctl.idProcess = pid;
    e.swctl.uchVisibility = vis;
    e.swctl.fbJump = jump;
    std::snprintf(e.swctl.szSwtitle, sizeof(e.swctl.szSwtitle), "%s", title.c_str());
    out.push_back(e);
  }
}

struct Asked {
  unsigned slot;
  std::string path;
  std::unique_ptr<Exchange> exchange;
  bool takenOver;  // an open request; otherwise a new one is sent
  bool fullWait;   // asked with the whole request time-out
};

}  // namespace

std::vector<SWENTRY> ForeignSwitchEntries() {
  std::vector<Peer> peers = Peers();
  Deadline shortWait = DeadlineIn(UnansweredWaitMs());
  Deadline fullWait = DeadlineIn(RequestTimeoutMs());
  std::vector<Asked> asked;
  {
    std::lock_guard<std::mutex> lock(standingMutex);
    // A peer that is gone takes its open request and its mark with it.
    std::set<std::string> live;
    for (const Peer& peer : peers) live.insert(peer.path);
    std::erase_if(OpenRequests(), [&](const auto& open) { return live.count(open.first) == 0; });
    std::erase_if(Unanswered(), [&](const std::string& path) { return live.count(path) == 0; });
    for (Peer& peer : peers) {
      auto open = OpenRequests().find(peer.path);
      if (open != OpenRequests().end()) {
        open->second->setDeadline(shortWait);
        asked.push_back({peer.slot, std::move(peer.path), std::move(open->second), true, false});
        OpenRequests().erase(open);
      } else {
        bool late = Unanswered().count(peer.path) != 0;
        asked.push_back({peer.slot, std::move(peer.path), std::make_unique<Exchange>(), false, !late});
      }
    }
  }
  WireWriter body;
  body.u32(HWND_DESKTOP);
  std::vector<Exchange*> running;
  for (Asked& a : asked) {
    if (!a.takenOver) a.exchange->Start(a.path, kOpSwitchList, body.bytes(), a.fullWait ? fullWait : shortWait);
    running.push_back(a.exchange.get());
  }
  RunExchanges(running);

  // In slot order, whatever order the answers came in.
  std::vector<SWENTRY> out;
  std::set<Deadline> timeOutsRunOut;
  std::lock_guard<std::mutex> lock(standingMutex);
  for (Asked& a : asked) {
    std::string reply;
    if (a.exchange->state() == Exchange::State::Answered) {
      Unanswered().erase(a.path);
      if (a.exchange->Answer(&reply)) AppendEntries(a.slot, reply, out);
    } else if (a.exchange->pending()) {
      Unanswered().insert(a.path);
      if (a.fullWait) {
        ++fullWaitsInVain;
        timeOutsRunOut.insert(a.exchange->deadline());
      }
      // Another look at the list may have left one open meanwhile; one is enough.
      OpenRequests().try_emplace(a.path, std::move(a.exchange));
    }
  }
  fullTimeOuts += static_cast<unsigned>(timeOutsRunOut.size());
  return out;
}

unsigned SwitchListFullWaitsInVain() { return fullWaitsInVain.load(); }

unsigned SwitchListFullTimeOuts() { return fullTimeOuts.load(); }

size_t SwitchListOpenRequests() {
  std::lock_guard<std::mutex> lock(standingMutex);
  return OpenRequests().size();
}

}  // namespace pmipc
