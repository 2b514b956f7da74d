#include "firefox_session.h"

#include <cctype>
#include <utility>

namespace firefox {

uint16_t ParsePort(const std::string& text) {
  if (text.empty() || text.size() > 5) return 0;
  unsigned long port = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    port = port * 10 + static_cast<unsigned long>(c - '0');
  }
  return port >= 1 && port <= 65535 ? static_cast<uint16_t>(port) : 0;
}

FirefoxSession::FirefoxSession(SessionOptions options) : options_(std::move(options)) {}

FirefoxSession::~FirefoxSession() {
  bool started = options_.attach.empty();
  if (bidi_ && open_) bidi_->End(started, 5000);
  socket_.Close();
  // A browser asked to close has a moment to do so before it is ended; one whose
  // session never opened (held by someone else, or not answering) is ended at once.
  if (started && !(open_ && process_.WaitForExit(10000))) process_.End(5000);
}

bool FirefoxSession::Open(bridge::SessionEvents& events, std::string& error) {
  uint16_t port = 0;
  if (!options_.attach.empty()) {
    port = ParsePort(options_.attach);
    if (!port) {
      error = "--attach takes the browser's port on loopback, a number from 1 to 65535";
      return false;
    }
  } else {
    if (!process_.Start(options_.launch, options_.startTimeoutMs, error)) return false;
    port = process_.port();
  }
  bidi_ = std::make_unique<BidiSession>(socket_, events);
  BidiSession* bidi = bidi_.get();
  ChannelHandlers handlers{[bidi](std::string&& message) { bidi->Receive(message); },
                           [bidi] { bidi->ChannelClosed(); }};
  if (!socket_.Connect(port, "/session", std::move(handlers), 10000, error)) return false;
  if (!bidi_->Start(options_.startTimeoutMs, error)) return false;
  open_ = true;
  return true;
}

void FirefoxSession::Navigate(const std::string& url) {
  if (open_) bidi_->Navigate(url);
}

void FirefoxSession::Reload() {
  if (open_) bidi_->Reload();
}

void FirefoxSession::Stop() {
  if (open_) bidi_->Stop();
}

void FirefoxSession::Activate() {
  if (open_) bidi_->Activate();
}

}  // namespace firefox
