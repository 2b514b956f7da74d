// A WebSocket client for the browser's debugging endpoint on loopback, on
// libwebsockets: one service thread per connection sends the queued text messages
// and hands each whole received message to the owner.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace firefox {

// A text-message connection to the browser. Send may be called from any thread; it
// queues the message and returns.
class MessageChannel {
 public:
  virtual ~MessageChannel() = default;
  virtual void Send(std::string text) = 0;
};

struct ChannelHandlers {
  std::function<void(std::string&& message)> message;  // one whole text message
  std::function<void()> closed;                        // the connection has ended
};

class WebSocketClient : public MessageChannel {
 public:
  WebSocketClient();
  ~WebSocketClient() override;
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // Connects to ws://127.0.0.1:port + path and waits up to timeoutMs for the
  // handshake; false with a one-line reason in `error`. The handlers run on the
  // client's thread, `closed` once, when a connection that was made ends.
  bool Connect(uint16_t port, const std::string& path, ChannelHandlers handlers, int timeoutMs, std::string& error);
  void Send(std::string text) override;
  // Closes the connection and stops the thread; no handler runs once it returns.
  void Close();

  // Received messages larger than this end the connection (a peer gone wrong).
  static constexpr size_t kMaxMessageBytes = 64u << 20;

  struct Impl;  // the connection's state and thread (web_socket.cpp)

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace firefox
