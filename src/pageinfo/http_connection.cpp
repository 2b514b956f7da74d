#include "http_connection.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>

#include "curl_library.h"
#include "pmdos.h"
#include "pmnet.h"

namespace {

// Curl's own timer is only its next look at the transfer; when it has none, it
// is looked at after this long.
constexpr long kIdleLookMs = 1000;

// libcurl's functions, loaded at the first connection; null when they cannot be.
const CurlLibrary* PrepareCurl() {
  const CurlLibrary* curl = LoadCurl();
  pmnet::sock_init();
  return curl;
}

// "scheme://host:port/" for libcurl; empty when host is no valid host name, so
// that no text of an address can pass for user information, a path or a second
// host.
std::string UrlOf(const CurlLibrary& curl, const char* scheme, const char* host, int port) {
  std::unique_ptr<CURLU, void (*)(CURLU*)> url(curl.url(), curl.url_cleanup);
  const std::string portText = std::to_string(port);
  if (!url || curl.url_set(url.get(), CURLUPART_SCHEME, scheme, 0) != CURLUE_OK ||
      curl.url_set(url.get(), CURLUPART_HOST, host, 0) != CURLUE_OK ||
      curl.url_set(url.get(), CURLUPART_PORT, portText.c_str(), 0) != CURLUE_OK)
    return "";
  char* text = nullptr;
  if (curl.url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) return "";
  std::string result = text;
  curl.free(text);
  return result;
}

bool ValidPort(int port) { return port >= 1 && port <= 65535; }

// Waits until the socket can be read (forWrite false) or written.
bool WaitSocket(int socket, bool forWrite, const WaitDeadline& deadline) {
  const long left = deadline.Left();
  int sockets[1] = {socket};
  return left > 0 && pmnet::select(sockets, forWrite ? 0 : 1, forWrite ? 1 : 0, 0, left) > 0;
}

}  // namespace

ThreadTlsState::~ThreadTlsState() {
  if (const CurlLibrary* curl = LoadedCurl()) curl->thread_stop();
}

WaitDeadline::WaitDeadline(ULONG timeoutMs)
    : scale_(PmTimeScale()),
      end_(std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
               std::chrono::duration<double, std::milli>(timeoutMs * scale_))) {}

long WaitDeadline::Left() const {
  const double realMs =
      std::chrono::duration<double, std::milli>(end_ - std::chrono::steady_clock::now()).count();
  return realMs > 0 ? LayerMs(realMs) : 0;
}

long WaitDeadline::LayerMs(double realMs) const {
  // Rounded up, so that a wait never ends just short of its time.
  return static_cast<long>(std::ceil(realMs / scale_));
}

std::unique_ptr<HttpConnection> HttpConnection::Open(const ConnectPlan& plan, ULONG timeoutMs) {
  const WaitDeadline deadline(timeoutMs);
  // Made first, so that a kill while connecting closes what has been opened.
  std::unique_ptr<HttpConnection> connection(new HttpConnection);
  if (!connection->Connect(plan, deadline)) return nullptr;
  return connection;
}

HttpConnection::~HttpConnection() {
  if (!curl_) return;
  if (multi_ && easy_) curl_->multi_remove_handle(multi_, easy_);
  if (easy_) curl_->easy_cleanup(easy_);
  if (multi_) curl_->multi_cleanup(multi_);
}

int HttpConnection::OnSocket(CURL*, int socket, int what, void* self, void*) {
  auto& watched = static_cast<HttpConnection*>(self)->watched_;
  std::erase_if(watched, [socket](const std::pair<int, int>& entry) { return entry.first == socket; });
  if (what != CURL_POLL_REMOVE) watched.emplace_back(socket, what);
  return 0;
}

int HttpConnection::Connect(const ConnectPlan& plan, const WaitDeadline& deadline) {
  if (!ValidPort(plan.port) || (plan.tunnel && !ValidPort(plan.proxyPort))) return 0;
  curl_ = PrepareCurl();
  if (!curl_) return 0;
  const std::string url = UrlOf(*curl_, plan.tls ? "https" : "http", plan.host, plan.port);
  const std::string proxy = plan.tunnel ? UrlOf(*curl_, "http", plan.proxyHost, plan.proxyPort) : "";
  if (url.empty() || (plan.tunnel && proxy.empty())) return 0;

  multi_ = curl_->multi_init();
  easy_ = curl_->easy_init();
  if (!multi_ || !easy_) return 0;
  curl_->multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, OnSocket);
  curl_->multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);

  CURL* easy = easy_;
  curl_->easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Only the connection: the request and its answer are our own bytes.
  curl_->easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
  // Signals stay the program's (SIGPIPE is ignored by sock_init); a name lookup
  // still running when the request is stopped is left to end on its own.
  curl_->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_->easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
  // The proxy is the settings' alone, never one from the environment; its
  // exceptions have been applied when the plan was made.
  curl_->easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
  if (plan.tunnel) {
    curl_->easy_setopt(easy, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP_1_0));
    curl_->easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 1L);
    curl_->easy_setopt(easy, CURLOPT_USERAGENT, "Lumivane 2.0");
    // The CONNECT request carries Host and User-Agent and nothing else.
    static curl_slist noProxyConnection{const_cast<char*>("Proxy-Connection:"), nullptr};
    curl_->easy_setopt(easy, CURLOPT_PROXYHEADER, &noProxyConnection);
    curl_->easy_setopt(easy, CURLOPT_HEADEROPT, static_cast<long>(CURLHEADER_SEPARATE));
  }
  if (plan.tls) {
    curl_->easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    const char* anchors = std::getenv(kTrustAnchorsVariable);
    if (anchors && *anchors) {
      curl_->easy_setopt(easy, CURLOPT_CAINFO, anchors);
      curl_->easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
  }
  if (curl_->multi_add_handle(multi_, easy_) != CURLM_OK) return 0;
  if (!RunUntilConnected(deadline)) return 0;
  curl_socket_t active = CURL_SOCKET_BAD;
  if (curl_->easy_getinfo(easy_, CURLINFO_ACTIVESOCKET, &active) != CURLE_OK || active == CURL_SOCKET_BAD) return 0;
  socket_ = active;
  return 1;
}

// Drives libcurl until the connection is made or has failed, waiting in the layer
// for the sockets and the timer that libcurl names.
int HttpConnection::RunUntilConnected(const WaitDeadline& deadline) {
  int running = 0;
  if (curl_->multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running) != CURLM_OK) return 0;
  for (;;) {
    int queued = 0;
    while (CURLMsg* message = curl_->multi_info_read(multi_, &queued)) {
      if (message->msg == CURLMSG_DONE) return message->data.result == CURLE_OK;
    }
    if (running == 0) return 0;

    const long left = deadline.Left();
    if (left == 0) return 0;
    long timerMs = -1;
    curl_->multi_timeout(multi_, &timerMs);
    if (timerMs < 0) timerMs = kIdleLookMs;
    // Curl's timer counts real time, the layer scales what it is given.
    timerMs = deadline.LayerMs(timerMs);
    if (timerMs > left) timerMs = left;
    std::vector<int> sockets;
    for (const auto& [socket, what] : watched_)
      if (what & CURL_POLL_IN) sockets.push_back(socket);
    const int reads = static_cast<int>(sockets.size());
    for (const auto& [socket, what] : watched_)
      if (what & CURL_POLL_OUT) sockets.push_back(socket);
    const int writes = static_cast<int>(sockets.size()) - reads;
    sockets.push_back(-1);  // select wants an array even when there is no socket
    const int ready = pmnet::select(sockets.data(), reads, writes, 0, timerMs);
    if (ready < 0) return 0;
    if (ready == 0) {
      if (curl_->multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running) != CURLM_OK) return 0;
      continue;
    }
    const std::vector<std::pair<int, int>> before = watched_;
    for (const auto& [socket, what] : before) {
      (void)what;
      int events = 0;
      for (int i = 0; i < reads + writes; ++i)
        if (sockets[i] == socket) events |= i < reads ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
      if (events != 0 && curl_->multi_socket_action(multi_, socket, events, &running) != CURLM_OK) return 0;
    }
  }
}

int HttpConnection::Send(const char* data, size_t length, const WaitDeadline& deadline) {
  size_t sent = 0;
  while (sent < length) {
    size_t n = 0;
    const CURLcode rc = curl_->easy_send(easy_, data + sent, length - sent, &n);
    if (rc == CURLE_OK) {
      sent += n;
      continue;
    }
    if (rc != CURLE_AGAIN || !WaitSocket(socket_, true, deadline)) return 0;
  }
  return 1;
}

size_t HttpConnection::Receive(char* buffer, size_t size, const WaitDeadline& deadline) {
  for (;;) {
    size_t n = 0;
    const CURLcode rc = curl_->easy_recv(easy_, buffer, size, &n);
    if (rc == CURLE_OK) return n;
    if (rc != CURLE_AGAIN || !WaitSocket(socket_, false, deadline)) return 0;
  }
}
