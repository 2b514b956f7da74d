#include "mine_run.h"

#include <cstdio>

#include "companion_entries.h"
#include "pmcolors.h"
#include "text_list.h"

namespace sorbin {

void MineRun::Start(HWND window, const MineOrder& order, const FetchSettings& settings) {
  End();
  progress_.done = progress_.found = progress_.bytes = 0;
  progress_.stop = false;
  pending_.clear();
  done_ = false;
  running_ = true;
  worker_ = std::thread([this, window, order, settings] {
    MineResult result = MinePages(order, settings, &progress_, [this, window](const MineItem& item) {
      std::lock_guard<std::mutex> hold(lock_);
      pending_.push_back(item);
      WinPostMsg(window, UM_RUNITEMS, MPVOID, MPVOID);
    });
    {
      std::lock_guard<std::mutex> hold(lock_);
      result_ = std::move(result);
      done_ = true;
    }
    finished_.notify_all();
    WinPostMsg(window, UM_RUNDONE, MPVOID, MPVOID);
  });
  // The byte count moves while one big file downloads; the bar follows it.
  reporter_ = std::thread([this, window] {
    std::unique_lock<std::mutex> hold(lock_);
    while (!finished_.wait_for(hold, std::chrono::milliseconds(250), [this] { return done_; }))
      WinPostMsg(window, UM_RUNPROGRESS, MPVOID, MPVOID);
  });
}

void MineRun::End() {
  progress_.stop = true;
  if (worker_.joinable()) worker_.join();
  if (reporter_.joinable()) reporter_.join();
  running_ = false;
}

std::vector<MineItem> MineRun::TakeItems() {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<MineItem> items;
  items.swap(pending_);
  return items;
}

MineResult MineRun::Finish() {
  if (worker_.joinable()) worker_.join();
  if (reporter_.joinable()) reporter_.join();
  running_ = false;
  std::lock_guard<std::mutex> hold(lock_);
  return result_;
}

FetchSettings SettingsOf(const AgentRequest& request) {
  FetchSettings settings;
  settings.likeHtm.assign(request.likeHtm, strnlen(request.likeHtm, sizeof request.likeHtm));
  settings.likeZip.assign(request.likeZip, strnlen(request.likeZip, sizeof request.likeZip));
  settings.proxyEnabled = request.proxyEnabled != 0;
  settings.proxyServer.assign(request.proxyServer, strnlen(request.proxyServer, sizeof request.proxyServer));
  settings.proxyPort.assign(request.proxyPort, strnlen(request.proxyPort, sizeof request.proxyPort));
  settings.proxyIgnore.assign(request.proxyIgnore, strnlen(request.proxyIgnore, sizeof request.proxyIgnore));
  return settings;
}

std::vector<std::string> SplitUrls(const std::string& text) {
  std::vector<std::string> urls;
  std::string word;
  for (char c : text + " ") {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!word.empty()) urls.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return urls;
}

void RunView::Create(HWND client, ULONG statusId, ULONG resultsId) {
  static const char kFont[] = "8.Helv";
  window = client;
  status = WinCreateWindow(client, WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER, 0, 0, 0, 0, client,
                           HWND_TOP, statusId, nullptr, nullptr);
  WinSetPresParam(status, PP_FONTNAMESIZE, sizeof kFont, const_cast<char*>(kFont));
  results = CreateTextList(client, resultsId);
}

void RunView::Layout(LONG x, LONG y, LONG cx, LONG cy) {
  constexpr LONG kLine = 18, kGap = 4;
  bar = RECTL{x, y + cy - kLine, x + cx, y + cy};
  WinSetWindowPos(status, HWND_TOP, x, y + cy - 2 * kLine - kGap, cx, kLine, SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(results, HWND_TOP, x, y, cx, std::max<LONG>(0, cy - 2 * kLine - 2 * kGap), SWP_MOVE | SWP_SIZE);
  WinInvalidateRect(window, nullptr, FALSE);
}

void RunView::Clear() {
  ClearTextLines(results);
  items.clear();
}

void RunView::Add(const std::vector<MineItem>& finished) {
  for (const MineItem& item : finished) {
    std::string state = item.state == ItemState::Saved ? "Saved" : item.message;
    AddTextLine(results, state + "   " + item.url, ULONG(items.size()));
    items.push_back(item);
  }
}

void RunView::ShowProgress(const MineProgress& progress, const char* state) {
  char text[200];
  std::snprintf(text, sizeof text, "%s%s%llu of %llu pages, %llu KB", state, state[0] ? ": " : "",
                static_cast<unsigned long long>(progress.done.load()),
                static_cast<unsigned long long>(progress.found.load()),
                static_cast<unsigned long long>(progress.bytes.load() / 1024));
  WinSetWindowText(status, text);
  WinInvalidateRect(window, &bar, FALSE);
}

void PaintRunWindow(HWND client, const RunView* view, const MineProgress* progress) {
  RECTL rect;
  HPS ps = WinBeginPaint(client, NULLHANDLE, &rect);
  WinQueryWindowRect(client, &rect);
  WinFillRect(ps, &rect, SYSCLR_DIALOGBACKGROUND);
  if (view && progress) {
    WinFillRect(ps, &view->bar, CLR_PALEGRAY);
    uint64_t found = progress->found.load(), done = progress->done.load();
    if (found > 0) {
      RECTL filled = view->bar;
      filled.xRight = filled.xLeft + LONG((filled.xRight - filled.xLeft) * std::min(done, found) / found);
      WinFillRect(ps, &filled, CLR_DARKBLUE);
    }
  }
  WinEndPaint(ps);
}

void RunView::OpenSelected(HWND mainClient) const {
  ULONG tag = 0;
  if (!SelectedTag(results, &tag) || tag >= items.size()) return;
  const MineItem& item = items[tag];
  if (item.state != ItemState::Saved) {
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    return;
  }
  // UM_LOADURL of the main window: the text is read before the call returns.
  std::string url = FileUrl(item.file);
  if (mainClient) WinSendMsg(mainClient, UM_LOADURL, MPFROMP(url.c_str()), MPVOID);
}

}  // namespace sorbin
