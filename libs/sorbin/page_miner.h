// A page mine: the start URLs and the pages they link to, to the given depth,
// fetched with libcurl and saved under a folder as host/path, so that they can be
// read later from file: URLs. CacheUp is a mine of depth 0.
//
// Only http and https are fetched (also after a redirect). PMLikeZip extensions
// (and .zip) are never downloaded; pages (.htm, .html, no extension, the PMLikeHtm
// extensions, or sent as text/html) are read for their links. A run holds at most
// four transfers, two to one host, each bounded in time and size.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sorbin {

struct FetchSettings {
  std::string likeHtm, likeZip;  // extensions separated by blanks or commas
  bool proxyEnabled = false;
  std::string proxyServer, proxyPort, proxyIgnore;
  size_t maxBytes = 8u << 20;      // a bigger file is not saved
  long connectSeconds = 15;
  long totalSeconds = 120;         // a page that never ends is given up after this
  int maxRedirects = 5;
  int parallel = 4;
  int perHost = 2;
};

struct MineOrder {
  std::vector<std::string> urls;  // where the mine starts
  int depth = 0;                  // how many links deep from a start URL
  bool sameSite = true;           // follow only links to a start URL's host
  bool images = false;            // keep the images pages show
  std::string folder;             // the files go below it
};

enum class ItemState { Saved, Skipped, Failed, Stopped };

struct MineItem {
  std::string url;
  ItemState state = ItemState::Failed;
  std::string file;     // the saved file, when saved
  std::string message;  // why it was skipped or failed ("HTTP 404", ...)
  uint64_t bytes = 0;
};

struct MineProgress {
  std::atomic<uint64_t> done{0};
  std::atomic<uint64_t> found{0};
  std::atomic<uint64_t> bytes{0};
  std::atomic<bool> stop{false};
};

struct MineResult {
  std::vector<MineItem> items;  // in the order they finished
  bool stopped = false;
  int failed = 0;
};

// Runs the mine on the calling thread; each finished item is also handed to
// onItem (on that thread) as it finishes. Setting progress->stop ends it within a
// fraction of a second.
MineResult MinePages(const MineOrder& order, const FetchSettings& settings, MineProgress* progress,
                     const std::function<void(const MineItem&)>& onItem = nullptr);

// One page into body, with the same limits; false with the reason in error.
// Setting *stop ends it soon.
bool FetchPage(const std::string& url, const FetchSettings& settings, std::string& body, std::string& error,
               const std::atomic<bool>* stop = nullptr);

// The file a URL is saved as below folder: host (and port), then the path with
// "." and ".." left out and index.html for a directory. Empty for a URL that is
// not http or https.
std::string LocalFileFor(const std::string& folder, const std::string& url);

// Replaces the file at path with bytes in one step (folders made as needed).
bool SaveFileReplacing(const std::string& path, const std::string& bytes, std::string& error);

// A file path as a file: URL for the browser.
std::string FileUrl(const std::string& path);

}  // namespace sorbin
