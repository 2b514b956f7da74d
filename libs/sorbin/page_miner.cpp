#include "page_miner.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "page_links.h"
#include "text.h"

namespace sorbin {
namespace {

struct UrlHandle {
  CURLU* handle = curl_url();
  ~UrlHandle() { curl_url_cleanup(handle); }
  std::string Part(CURLUPart part) const {
    char* text = nullptr;
    if (curl_url_get(handle, part, &text, 0) != CURLUE_OK || !text) return "";
    std::string result = text;
    curl_free(text);
    return result;
  }
};

// "htm, .shtml asp" gives {"htm", "shtml", "asp"}.
std::set<std::string> Extensions(const std::string& list, std::initializer_list<const char*> builtIn) {
  std::set<std::string> result(builtIn.begin(), builtIn.end());
  std::string word;
  for (char c : list + " ") {
    if (c == ' ' || c == ',' || c == ';' || c == '\t') {
      while (!word.empty() && word[0] == '.') word.erase(0, 1);
      if (!word.empty()) result.insert(LowerCaseCopy(word));
      word.clear();
    } else {
      word += c;
    }
  }
  return result;
}

// The extension of the URL's path, lower case; "" for none.
std::string PathExtension(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return LowerCaseCopy(path.substr(dot + 1));
}

// Resolves link against base; empty unless the result is http or https. The
// fragment goes: it names a place in the same file.
std::string Resolve(const std::string& base, const std::string& link) {
  UrlHandle url;
  if (curl_url_set(url.handle, CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) return "";
  if (curl_url_set(url.handle, CURLUPART_URL, link.c_str(), 0) != CURLUE_OK) return "";
  std::string scheme = LowerCaseCopy(url.Part(CURLUPART_SCHEME));
  if (scheme != "http" && scheme != "https") return "";
  curl_url_set(url.handle, CURLUPART_FRAGMENT, nullptr, 0);
  return url.Part(CURLUPART_URL);
}

std::string HostOf(const std::string& address) {
  UrlHandle url;
  if (curl_url_set(url.handle, CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return "";
  return LowerCaseCopy(url.Part(CURLUPART_HOST));
}

std::string SafeComponent(std::string part) {
  for (char& c : part)
    if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == ':' || c == '?' || c == '*') c = '_';
  if (part.size() > 200) part.resize(200);
  return part;
}

bool MakeDirectories(const std::string& file) {
  for (size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
    std::string dir = file.substr(0, slash);
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

// The file replaced as one step, so that a stopped or failed run leaves no half file.
bool SaveFileReplacing(const std::string& path, const std::string& bytes, std::string& error) {
  if (!MakeDirectories(path)) {
    error = std::string("the folder could not be made: ") + std::strerror(errno);
    return false;
  }
  std::string scratch = path + ".part";
  int fd = open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool written = fd >= 0;
  for (size_t done = 0; written && done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += size_t(n);
  }
  if (fd >= 0 && close(fd) != 0) written = false;
  if (!written || rename(scratch.c_str(), path.c_str()) != 0) {
    error = std::string("the file could not be written: ") + std::strerror(errno);
    unlink(scratch.c_str());
    return false;
  }
  return true;
}

namespace {

struct Transfer {
  CURL* easy = nullptr;
  std::string url;
  int depth = 0;
  bool image = false;
  std::string body;
  bool tooBig = false;
  size_t limit = 0;
  MineProgress* progress = nullptr;
  const std::atomic<bool>* stop = nullptr;
  char error[CURL_ERROR_SIZE] = "";
};

size_t OnBody(char* data, size_t size, size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->limit) {
    transfer->tooBig = true;
    return 0;  // ends the transfer
  }
  transfer->body.append(data, bytes);
  if (transfer->progress) transfer->progress->bytes.fetch_add(bytes, std::memory_order_relaxed);
  return bytes;
}

int OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(context);
  if (transfer->stop && transfer->stop->load()) return 1;
  return transfer->progress && transfer->progress->stop.load() ? 1 : 0;
}

std::string NoProxyList(const std::string& ignore) {
  std::string list, word;
  for (char c : ignore + " ") {
    if (c == ' ' || c == ',' || c == ';' || c == '\t' || c == '\r' || c == '\n') {
      if (!word.empty()) list += (list.empty() ? "" : ",") + word;
      word.clear();
    } else {
      word += c;
    }
  }
  return list;
}

void ConfigureEasy(Transfer& transfer, const FetchSettings& settings) {
  CURL* easy = transfer.easy;
  curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, long(settings.maxRedirects));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, settings.connectSeconds);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, settings.totalSeconds);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Lumivane page mining agent");
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
  curl_off_t cap = curl_off_t(settings.maxBytes);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, cap);
  if (settings.proxyEnabled && !settings.proxyServer.empty()) {
    std::string proxy = settings.proxyServer;
    if (!settings.proxyPort.empty()) proxy += ":" + settings.proxyPort;
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, NoProxyList(settings.proxyIgnore).c_str());
  } else {
    curl_easy_setopt(easy, CURLOPT_PROXY, "");  // not from the environment either
  }
}

std::once_flag curlReady;

}  // namespace

bool FetchPage(const std::string& url, const FetchSettings& settings, std::string& body, std::string& error,
               const std::atomic<bool>* stop) {
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  Transfer transfer;
  transfer.url = url;
  transfer.limit = settings.maxBytes;
  transfer.stop = stop;
  transfer.easy = curl_easy_init();
  if (!transfer.easy) {
    error = "The page could not be fetched: out of memory.";
    return false;
  }
  ConfigureEasy(transfer, settings);
  CURLcode code = curl_easy_perform(transfer.easy);
  long status = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(transfer.easy);
  if (code == CURLE_ABORTED_BY_CALLBACK) error = "stopped";
  else if (transfer.tooBig || code == CURLE_FILESIZE_EXCEEDED)
    error = "The page is larger than " + std::to_string(settings.maxBytes >> 10) + " KB.";
  else if (code != CURLE_OK) error = transfer.error[0] ? transfer.error : curl_easy_strerror(code);
  else if (status < 200 || status >= 300) error = "The server answered HTTP " + std::to_string(status) + ".";
  else {
    body = std::move(transfer.body);
    return true;
  }
  return false;
}

std::string LocalFileFor(const std::string& folder, const std::string& address) {
  UrlHandle url;
  if (curl_url_set(url.handle, CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return "";
  std::string scheme = LowerCaseCopy(url.Part(CURLUPART_SCHEME));
  if (scheme != "http" && scheme != "https") return "";
  std::string host = SafeComponent(LowerCaseCopy(url.Part(CURLUPART_HOST)));
  std::string port = url.Part(CURLUPART_PORT);
  if (host.empty() || host == "." || host == "..") return "";
  std::string file = folder + "/" + host + (port.empty() ? "" : "_" + port);
  std::string path = url.Part(CURLUPART_PATH), query = url.Part(CURLUPART_QUERY);
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty() && part != "." && part != "..") parts.push_back(SafeComponent(part));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  bool directory = path.empty() || path.back() == '/' || parts.empty();
  for (const std::string& part : parts) file += "/" + part;
  if (directory) file += "/index.html";
  if (!query.empty()) file += "_" + SafeComponent(query.substr(0, 100));
  return file;
}

std::string FileUrl(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) url += char(c);
    else url += std::string("%") + hex[c >> 4] + hex[c & 15];
  }
  return url;
}

MineResult MinePages(const MineOrder& order, const FetchSettings& settings, MineProgress* progress,
                     const std::function<void(const MineItem&)>& onItem) {
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  MineProgress ownProgress;
  if (!progress) progress = &ownProgress;
  const std::set<std::string> pageExtensions = Extensions(settings.likeHtm, {"htm", "html", "shtml", ""});
  const std::set<std::string> zipExtensions = Extensions(settings.likeZip, {"zip"});

  MineResult result;
  std::set<std::string> seen, startHosts;
  std::deque<Transfer*> waiting;
  std::vector<std::unique_ptr<Transfer>> all;
  auto finish = [&](MineItem item) {
    if (item.state == ItemState::Failed) ++result.failed;
    progress->done.fetch_add(1);
    if (onItem) onItem(item);
    result.items.push_back(std::move(item));
  };
  auto offer = [&](const std::string& url, int depth, bool image) {
    if (url.empty() || !seen.insert(url).second) return;
    progress->found.fetch_add(1);
    UrlHandle handle;
    curl_url_set(handle.handle, CURLUPART_URL, url.c_str(), 0);
    if (zipExtensions.count(PathExtension(handle.Part(CURLUPART_PATH)))) {
      finish({url, ItemState::Skipped, "", "not downloaded (treated as a .ZIP file)", 0});
      return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->url = url;
    transfer->depth = depth;
    transfer->image = image;
    transfer->limit = settings.maxBytes;
    transfer->progress = progress;
    waiting.push_back(transfer.get());
    all.push_back(std::move(transfer));
  };
  for (const std::string& start : order.urls) {
    std::string url = Resolve(start, start);
    if (url.empty()) {
      progress->found.fetch_add(1);
      finish({start, ItemState::Failed, "", "only http and https addresses can be fetched", 0});
      continue;
    }
    startHosts.insert(HostOf(url));
    offer(url, 0, false);
  }

  CURLM* multi = curl_multi_init();
  curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, long(settings.perHost));
  curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, long(settings.parallel));
  int running = 0;
  size_t active = 0;
  while (!progress->stop.load() && (active > 0 || !waiting.empty())) {
    while (active < size_t(settings.parallel) && !waiting.empty()) {
      Transfer* transfer = waiting.front();
      waiting.pop_front();
      transfer->easy = curl_easy_init();
      ConfigureEasy(*transfer, settings);
      curl_multi_add_handle(multi, transfer->easy);
      ++active;
    }
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      CURLcode code = message->data.result;
      long status = 0;
      curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
      char* effective = nullptr;
      curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &effective);
      char* type = nullptr;
      curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_TYPE, &type);
      std::string finalUrl = effective ? effective : transfer->url;
      bool html = type && LowerCaseCopy(type).rfind("text/html", 0) == 0;
      curl_multi_remove_handle(multi, transfer->easy);
      curl_easy_cleanup(transfer->easy);
      transfer->easy = nullptr;
      --active;

      MineItem item{transfer->url, ItemState::Failed, "", "", transfer->body.size()};
      if (code == CURLE_ABORTED_BY_CALLBACK) {
        item.state = ItemState::Stopped;
        item.message = "stopped";
      } else if (transfer->tooBig || code == CURLE_FILESIZE_EXCEEDED) {
        item.message = "larger than " + std::to_string(settings.maxBytes >> 10) + " KB, not saved";
      } else if (code != CURLE_OK) {
        item.message = transfer->error[0] ? transfer->error : curl_easy_strerror(code);
      } else if (status < 200 || status >= 300) {
        item.message = "HTTP " + std::to_string(status);
      } else {
        std::string file = LocalFileFor(order.folder, transfer->url);
        std::string error;
        if (file.empty()) {
          item.message = "no file name for this address";
        } else if (SaveFileReplacing(file, transfer->body, error)) {
          item.state = ItemState::Saved;
          item.file = file;
        } else {
          item.message = error;
        }
        UrlHandle finalHandle;
        curl_url_set(finalHandle.handle, CURLUPART_URL, finalUrl.c_str(), 0);
        bool page = !transfer->image &&
                    (html || pageExtensions.count(PathExtension(finalHandle.Part(CURLUPART_PATH))) > 0);
        if (page && transfer->depth < order.depth) {
          PageLinks links = ExtractLinks(transfer->body);
          std::string base = links.base.empty() ? finalUrl : Resolve(finalUrl, links.base);
          if (base.empty()) base = finalUrl;
          auto follow = [&](const std::string& link, bool image) {
            std::string url = Resolve(base, link);
            if (url.empty() || (order.sameSite && !startHosts.count(HostOf(url)))) return;
            offer(url, transfer->depth + 1, image);
          };
          for (const std::string& link : links.pages) follow(link, false);
          if (order.images)
            for (const std::string& link : links.images) follow(link, true);
        }
      }
      std::string().swap(transfer->body);
      finish(std::move(item));
    }
    if (active > 0) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  if (progress->stop.load()) {
    result.stopped = true;
    for (auto& transfer : all) {
      if (transfer->easy) {
        curl_multi_remove_handle(multi, transfer->easy);
        curl_easy_cleanup(transfer->easy);
        transfer->easy = nullptr;
      }
    }
  }
  curl_multi_cleanup(multi);
  return result;
}

}  // namespace sorbin
