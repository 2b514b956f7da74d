// What the agent and CacheUp windows share: a mine running on a thread of its own,
// its progress bar and status line, the result list and Stop. The thread never
// touches the window: it queues finished items and posts UM_RUNITEMS, posts
// UM_RUNPROGRESS a few times a second, and UM_RUNDONE at the end.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "companion_records.h"
#include "page_miner.h"
#include "pmwin.h"

namespace sorbin {

constexpr ULONG UM_RUNITEMS = WM_USER + 3200;
constexpr ULONG UM_RUNPROGRESS = WM_USER + 3201;
constexpr ULONG UM_RUNDONE = WM_USER + 3202;

class MineRun {
 public:
  ~MineRun() { End(); }
  bool Running() const { return running_; }
  void Start(HWND window, const MineOrder& order, const FetchSettings& settings);
  void Stop() { progress_.stop = true; }
  // Stops and waits for the thread (at the window's close).
  void End();
  // The items finished since the last call (UM_RUNITEMS).
  std::vector<MineItem> TakeItems();
  // At UM_RUNDONE: joins the thread and gives the result.
  MineResult Finish();
  const MineProgress& progress() const { return progress_; }

 private:
  MineProgress progress_;
  std::thread worker_, reporter_;
  std::mutex lock_;
  std::condition_variable finished_;
  std::vector<MineItem> pending_;
  MineResult result_;
  bool done_ = false;
  bool running_ = false;
};

// The settings of a request: PMLikeHtm, PMLikeZip and the proxy.
FetchSettings SettingsOf(const AgentRequest& request);
std::vector<std::string> SplitUrls(const std::string& text);

// The part of a window that shows a run: bar, status line and result list, laid
// out in the rectangle given (the result list takes what the bar leaves).
struct RunView {
  HWND window = 0;
  HWND status = 0;
  HWND results = 0;
  RECTL bar{};
  std::vector<MineItem> items;  // the result list's lines, by tag
  void Create(HWND client, ULONG statusId, ULONG resultsId);
  void Layout(LONG x, LONG y, LONG cx, LONG cy);
  void Clear();
  void Add(const std::vector<MineItem>& finished);
  void ShowProgress(const MineProgress& progress, const char* state);
  // Enter on a saved line opens its file in the browser through mainClient.
  void OpenSelected(HWND mainClient) const;
};

// WM_PAINT of a window holding a run view: the background and the bar.
void PaintRunWindow(HWND client, const RunView* view, const MineProgress* progress);

}  // namespace sorbin
