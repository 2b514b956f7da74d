// Loading a page for the stand-in browsers: HTTP and HTTPS with libcurl (redirects
// followed, time-outs), file: URLs from disk; a load can be halted from another
// thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace browser {

struct FetchOptions {
  long connectTimeoutMs = 30000;
  // A transfer that receives nothing for this long is given up.
  long idleTimeoutMs = 60000;
  // Pages larger than this are cut (what came so far is shown).
  size_t maxBytes = 16u << 20;
};

struct Page {
  bool loaded = false;   // false: `error` says why
  bool halted = false;   // the load was halted
  std::string url;       // as asked for
  std::string finalUrl;  // after redirects
  long status = 0;       // HTTP status (0 for file:)
  std::string title;     // the page's <title>, or the URL when it has none
  std::string text;      // what the window shows
  std::string error;
};

// Loads `url` on the calling thread; `halt` turning true ends the load early.
Page FetchPage(const std::string& url, const std::atomic<bool>& halt, const FetchOptions& options);

// A page shown for a failed load: says why.
Page FailedPage(const std::string& url, const std::string& reason);

// Loads pages on worker threads without ever waiting for one. A new load halts the
// one running and abandons it: `done` is called on the worker thread for the current
// load only (a load ended by Halt reports halted = true), so an old page that is
// slow to finish never replaces a newer one and never holds up the caller.
class PageLoader {
 public:
  using Done = std::function<void(const Page&)>;
  explicit PageLoader(FetchOptions options = FetchOptions()) : options_(options) {}
  ~PageLoader();
  PageLoader(const PageLoader&) = delete;
  PageLoader& operator=(const PageLoader&) = delete;

  void Load(const std::string& url, Done done);
  void Halt();
  bool Loading() const { return loading_; }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> halt;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  // Joins the abandoned workers that have ended; the caller holds mutex_.
  void ReapFinished();

  FetchOptions options_;
  std::mutex mutex_;
  unsigned long current_ = 0;  // the number of the load whose page is wanted
  std::vector<Worker> workers_;
  std::atomic<bool> loading_{false};
};

}  // namespace browser
