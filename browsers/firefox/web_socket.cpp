#include "web_socket.h"

#include <libwebsockets.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace firefox {

struct WebSocketClient::Impl {
  enum class Phase { kConnecting, kOpen, kFailed, kClosed };

  lws_context* context = nullptr;
  lws* wsi = nullptr;  // touched on the service thread only once it runs
  std::thread thread;
  ChannelHandlers handlers;

  std::mutex mutex;
  std::condition_variable changed;
  Phase phase = Phase::kConnecting;
  std::string failure;
  std::deque<std::string> outgoing;
  bool stopping = false;

  std::string incoming;  // the message being received (service thread)
  bool tooLarge = false;

  static int Callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len);
  void Serve();
  int WriteNext(lws* wsi);
  void SetPhase(Phase next, const std::string& why = std::string()) {
    std::lock_guard<std::mutex> lock(mutex);
    phase = next;
    if (!why.empty()) failure = why;
    changed.notify_all();
  }
};

int WebSocketClient::Impl::Callback(lws* wsi, lws_callback_reasons reason, void* /*user*/, void* in, size_t len) {
  lws_context* context = lws_get_context(wsi);
  Impl* self = context ? static_cast<Impl*>(lws_context_user(context)) : nullptr;
  if (!self) return 0;
  switch (reason) {
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
      self->wsi = wsi;
      self->SetPhase(Phase::kOpen);
      lws_callback_on_writable(wsi);
      break;
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
      self->wsi = nullptr;
      self->SetPhase(Phase::kFailed, in && len ? std::string(static_cast<const char*>(in), len)
                                               : std::string("connection refused"));
      break;
    case LWS_CALLBACK_CLIENT_RECEIVE: {
      if (lws_is_first_fragment(wsi)) {
        self->incoming.clear();
        self->tooLarge = false;
      }
      if (self->incoming.size() + len > kMaxMessageBytes) self->tooLarge = true;
      if (!self->tooLarge) self->incoming.append(static_cast<const char*>(in), len);
      if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0) {
        if (self->tooLarge) return -1;  // closes the connection
        if (self->handlers.message) self->handlers.message(std::move(self->incoming));
        self->incoming.clear();
      }
      break;
    }
    case LWS_CALLBACK_CLIENT_WRITEABLE:
      return self->WriteNext(wsi);
    case LWS_CALLBACK_EVENT_WAIT_CANCELLED: {
      // Send or Close from another thread woke the service loop.
      std::lock_guard<std::mutex> lock(self->mutex);
      if (self->wsi && !self->outgoing.empty()) lws_callback_on_writable(self->wsi);
      break;
    }
    case LWS_CALLBACK_CLIENT_CLOSED: {
      bool wasOpen = false;
      {
        std::lock_guard<std::mutex> lock(self->mutex);
        wasOpen = self->phase == Phase::kOpen;
      }
      self->wsi = nullptr;
      self->SetPhase(Phase::kClosed);
      if (wasOpen && self->handlers.closed) self->handlers.closed();
      break;
    }
    default:
      break;
  }
  return 0;
}

int WebSocketClient::Impl::WriteNext(lws* wsi) {
  std::string text;
  bool more = false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (stopping) return -1;
    if (outgoing.empty()) return 0;
    text = std::move(outgoing.front());
    outgoing.pop_front();
    more = !outgoing.empty();
  }
  std::vector<unsigned char> frame(LWS_PRE + text.size());
  std::copy(text.begin(), text.end(), frame.begin() + LWS_PRE);
  int wrote = lws_write(wsi, frame.data() + LWS_PRE, text.size(), LWS_WRITE_TEXT);
  if (wrote < static_cast<int>(text.size())) return -1;
  if (more) lws_callback_on_writable(wsi);
  return 0;
}

void WebSocketClient::Impl::Serve() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (stopping || phase == Phase::kFailed || phase == Phase::kClosed) break;
    }
    if (lws_service(context, 0) < 0) break;
  }
}

namespace {

const lws_protocols kProtocols[] = {
    {"bidi", WebSocketClient::Impl::Callback, 0, 65536, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

}  // namespace

WebSocketClient::WebSocketClient() : impl_(std::make_unique<Impl>()) {}

WebSocketClient::~WebSocketClient() { Close(); }

bool WebSocketClient::Connect(uint16_t port, const std::string& path, ChannelHandlers handlers, int timeoutMs,
                              std::string& error) {
  Impl& s = *impl_;
  if (s.context) {
    error = "already connected";
    return false;
  }
  s.handlers = std::move(handlers);
  lws_set_log_level(0, nullptr);
  lws_context_creation_info info{};
  info.port = CONTEXT_PORT_NO_LISTEN;
  info.protocols = kProtocols;
  info.gid = static_cast<gid_t>(-1);
  info.uid = static_cast<uid_t>(-1);
  info.user = &s;
  s.context = lws_create_context(&info);
  if (!s.context) {
    error = "the WebSocket library could not start";
    return false;
  }
  // The endpoint checks the Host header against loopback names; no Origin header
  // is sent, as a page's script would have to.
  std::string host = "127.0.0.1:" + std::to_string(port);
  lws_client_connect_info ci{};
  ci.context = s.context;
  ci.address = "127.0.0.1";
  ci.port = port;
  ci.path = path.c_str();
  ci.host = host.c_str();
  ci.local_protocol_name = kProtocols[0].name;
  if (!lws_client_connect_via_info(&ci)) {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.phase != Impl::Phase::kFailed) s.phase = Impl::Phase::kFailed;
    if (s.failure.empty()) s.failure = "connection refused";
  }
  s.thread = std::thread([&s] { s.Serve(); });
  std::unique_lock<std::mutex> lock(s.mutex);
  bool settled = s.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&s] { return s.phase != Impl::Phase::kConnecting; });
  if (settled && s.phase == Impl::Phase::kOpen) return true;
  error = !settled ? std::string("no answer from the browser's endpoint")
                   : "cannot connect to the browser's endpoint: " + s.failure;
  lock.unlock();
  Close();
  return false;
}

void WebSocketClient::Send(std::string text) {
  Impl& s = *impl_;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.phase != Impl::Phase::kOpen || s.stopping) return;
    s.outgoing.push_back(std::move(text));
  }
  lws_cancel_service(s.context);
}

void WebSocketClient::Close() {
  Impl& s = *impl_;
  if (!s.context) return;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stopping = true;
  }
  lws_cancel_service(s.context);
  if (s.thread.joinable()) s.thread.join();
  // Destroying the context closes a connection still open; its handlers must not
  // run any more.
  s.handlers = ChannelHandlers();
  lws_context_destroy(s.context);
  s.context = nullptr;
  s.wsi = nullptr;
}

}  // namespace firefox
