#include "page_fetch.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "page_html.h"
#include "text.h"

namespace browser {

namespace {

struct Transfer {
  std::string body;
  size_t maxBytes;
  const std::atomic<bool>* halt;
  bool cut = false;
  std::chrono::steady_clock::time_point lastData = std::chrono::steady_clock::now();
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  t->lastData = std::chrono::steady_clock::now();
  size_t room = t->maxBytes - t->body.size();
  if (n > room) {
    t->body.append(data, room);
    t->cut = true;
    return 0;  // ends the transfer; what came so far is kept
  }
  t->body.append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->halt->load() ? 1 : 0;
}

// file:///path, file://localhost/path and file:/path name /path (%XX decoded).
bool FilePathFromUrl(const std::string& url, std::string* path) {
  std::string rest = url.substr(5);
  if (rest.rfind("//", 0) == 0) {
    rest = rest.substr(2);
    size_t slash = rest.find('/');
    std::string host = slash == std::string::npos ? rest : rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return false;
    rest = slash == std::string::npos ? "/" : rest.substr(slash);
  }
  if (rest.empty() || rest[0] != '/') return false;
  path->clear();
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && HexDigitValue(rest[i + 1]) >= 0 && HexDigitValue(rest[i + 2]) >= 0) {
      path->push_back(static_cast<char>(HexDigitValue(rest[i + 1]) * 16 + HexDigitValue(rest[i + 2])));
      i += 2;
    } else {
      path->push_back(rest[i]);
    }
  }
  return path->find('\0') == std::string::npos;
}

bool LooksLikeHtml(const std::string& body, const std::string& contentType) {
  if (StartsWithNoCase(contentType, "text/html") || StartsWithNoCase(contentType, "application/xhtml")) return true;
  if (!contentType.empty()) return false;
  size_t i = 0;
  while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
  return i < body.size() && body[i] == '<';
}

void FillFromBody(Page& page, const std::string& body, bool html) {
  if (html) {
    page.title = ExtractTitle(body);
    page.text = ExtractText(body);
  } else {
    page.text = body;
  }
  if (page.title.empty()) page.title = page.finalUrl.empty() ? page.url : page.finalUrl;
  page.loaded = true;
}

Page FetchFile(const std::string& url, const FetchOptions& options) {
  std::string path;
  if (!FilePathFromUrl(url, &path)) return FailedPage(url, "The address does not name a local file.");
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return FailedPage(url, std::string("The file cannot be opened: ") + std::strerror(errno) + ".");
  std::string body;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0 && body.size() < options.maxBytes) {
    body.append(buf, std::min(n, options.maxBytes - body.size()));
  }
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return FailedPage(url, "The file cannot be read.");
  Page page;
  page.url = url;
  page.finalUrl = url;
  const std::string lower = LowerCaseCopy(path);
  bool html = lower.ends_with(".html") || lower.ends_with(".htm") || LooksLikeHtml(body, "");
  FillFromBody(page, body, html);
  return page;
}

// Runs the transfer in steps of at most 50 ms, so that a halt takes effect at once
// and a server that stops sending (once connected) is given up after idleMs.
CURLcode Perform(CURL* curl, Transfer& t, long idleMs) {
  CURLM* multi = curl_multi_init();
  if (!multi) return CURLE_OUT_OF_MEMORY;
  curl_multi_add_handle(multi, curl);
  CURLcode rc = CURLE_ABORTED_BY_CALLBACK;
  int running = 1;
  while (!t.halt->load()) {
    curl_off_t connected = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
    if (connected > 0 && std::chrono::steady_clock::now() - t.lastData > std::chrono::milliseconds(idleMs)) {
      rc = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      rc = CURLE_FAILED_INIT;
      break;
    }
    if (!running) {
      int left = 0;
      CURLMsg* msg = curl_multi_info_read(multi, &left);
      rc = (msg && msg->msg == CURLMSG_DONE) ? msg->data.result : CURLE_FAILED_INIT;
      break;
    }
    curl_multi_poll(multi, nullptr, 0, 50, nullptr);
  }
  curl_multi_remove_handle(multi, curl);
  curl_multi_cleanup(multi);
  return rc;
}

Page FetchHttp(const std::string& url, const std::atomic<bool>& halt, const FetchOptions& options) {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!ready) return FailedPage(url, "The network library could not be started.");
  CURL* curl = curl_easy_init();
  if (!curl) return FailedPage(url, "The network library could not be started.");
  Transfer t{std::string(), options.maxBytes, &halt};
  char errorText[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Only the web's protocols, also after a redirect.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Lumivane stand-in browser");
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  // Certificates are checked against the system's trust anchors, or against the
  // file that LUMIVANE_CA_FILE names, as for the program's own requests.
  if (const char* anchors = std::getenv("LUMIVANE_CA_FILE"); anchors && *anchors)
    curl_easy_setopt(curl, CURLOPT_CAINFO, anchors);
  CURLcode rc = Perform(curl, t, options.idleTimeoutMs);
  Page page;
  page.url = url;
  char* effective = nullptr;
  curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
  page.finalUrl = effective ? effective : url;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &page.status);
  char* type = nullptr;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
  std::string contentType = type ? type : "";
  curl_easy_cleanup(curl);

  if (rc == CURLE_OPERATION_TIMEDOUT && errorText[0] == '\0') {
    std::snprintf(errorText, sizeof(errorText), "The server sent nothing for %ld seconds.", options.idleTimeoutMs / 1000);
  }
  if (rc == CURLE_ABORTED_BY_CALLBACK || halt.load()) {
    Page halted = FailedPage(url, "Loading was halted.");
    halted.halted = true;
    return halted;
  }
  if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && t.cut)) {
    return FailedPage(url, errorText[0] ? errorText : curl_easy_strerror(rc));
  }
  FillFromBody(page, t.body, LooksLikeHtml(t.body, contentType));
  return page;
}

}  // namespace

Page FailedPage(const std::string& url, const std::string& reason) {
  Page page;
  page.url = url;
  page.finalUrl = url;
  page.error = reason;
  page.title = "Error";
  page.text = "The page " + url + " could not be loaded.\n" + reason;
  return page;
}

Page FetchPage(const std::string& url, const std::atomic<bool>& halt, const FetchOptions& options) {
  if (StartsWithNoCase(url, "file:")) return FetchFile(url, options);
  if (StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://")) return FetchHttp(url, halt, options);
  // A bare host name, as typed into the field, is taken as a web address.
  if (!url.empty() && url.find("://") == std::string::npos && url.find(' ') == std::string::npos) {
    Page page = FetchHttp("http://" + url, halt, options);
    page.url = url;
    return page;
  }
  return FailedPage(url, "The address is not an http:, https: or file: URL.");
}

PageLoader::~PageLoader() {
  std::vector<Worker> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++current_;
    for (Worker& w : workers_) *w.halt = true;
    workers.swap(workers_);
  }
  for (Worker& w : workers) w.thread.join();
}

void PageLoader::ReapFinished() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (*it->finished) {
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

void PageLoader::Halt() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!workers_.empty()) *workers_.back().halt = true;
}

void PageLoader::Load(const std::string& url, Done done) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The running load is halted and left to end by itself; its page is not wanted.
  for (Worker& w : workers_) *w.halt = true;
  ReapFinished();
  const unsigned long number = ++current_;
  loading_ = true;
  Worker w{std::thread(), std::make_shared<std::atomic<bool>>(false), std::make_shared<std::atomic<bool>>(false)};
  w.thread = std::thread([this, url, number, halt = w.halt, finished = w.finished, done = std::move(done)] {
    Page page = FetchPage(url, *halt, options_);
    {
      // Under the lock, so that a load started meanwhile either sees this one ended
      // or keeps its page from being reported.
      std::lock_guard<std::mutex> lock(mutex_);
      if (number == current_) {
        loading_ = false;
        done(page);
      }
    }
    *finished = true;
  });
  workers_.push_back(std::move(w));
}

}  // namespace browser
