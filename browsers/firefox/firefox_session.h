// The bridge's session with Firefox: the browser started on a private profile (or
// one already listening on a loopback port), the WebSocket to its WebDriver BiDi
// endpoint and the BiDi session over it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bidi_session.h"
#include "browser_session.h"
#include "firefox_process.h"
#include "web_socket.h"

namespace firefox {

struct SessionOptions {
  LaunchOptions launch;
  std::string attach;  // a port: attach to the browser listening there on loopback
  int startTimeoutMs = 60000;
};

// "--attach=PORT": the port as a number, 0 when the text is not one of 1 to 65535.
uint16_t ParsePort(const std::string& text);

class FirefoxSession : public bridge::BrowserSession {
 public:
  explicit FirefoxSession(SessionOptions options);
  // Closes a browser that the session started (and ends only the session with
  // one it attached to).
  ~FirefoxSession() override;

  bool Open(bridge::SessionEvents& events, std::string& error) override;
  void Navigate(const std::string& url) override;
  void Reload() override;
  void Stop() override;
  void Activate() override;

 private:
  SessionOptions options_;
  FirefoxProcess process_;
  WebSocketClient socket_;
  std::unique_ptr<BidiSession> bidi_;
  bool open_ = false;
};

}  // namespace firefox
