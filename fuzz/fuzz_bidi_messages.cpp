// The browser's WebDriver BiDi messages as firefox-bridge's session reads them, one
// a line: answers to its commands (numbered from 1 as it sends them) and events.
// Whatever comes, the state reported stays whole: a tab with no page shows no
// title, and the browser's end is reported at most once.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bidi_session.h"

namespace {

struct Silent : firefox::MessageChannel {
  void Send(std::string) override {}
};

struct Checked : bridge::SessionEvents {
  int closed = 0;
  void ActiveTabChanged(const bridge::TabState& state) override {
    if (closed || (state.url.empty() && !state.title.empty())) std::abort();
  }
  void BrowserClosed() override {
    if (++closed > 1) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Silent channel;
  Checked events;
  firefox::BidiSession session(channel, events);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (int n = 0; !input.empty(); ++n) {
    size_t end = input.find('\n');
    session.Receive(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    // Requests between the messages, so that answers find commands waiting.
    if (n % 3 == 1) session.Stop();
    if (n % 5 == 4) session.Navigate("http://example.com/");
  }
  session.ChannelClosed();
  return 0;
}
