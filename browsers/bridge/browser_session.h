// A bridge's hold on the user's real browser, as the bridge frame sees it. Each
// browser family (a protocol) implements BrowserSession; the frame drives it and
// hears back through SessionEvents.
//
// Contract:
// - Open is called once, on the frame's (main) thread, before any other call. It
//   starts the browser or attaches to it and returns once the browser answers, or
//   false with a one-line reason in `error`.
// - Navigate, Reload, Stop and Activate are called on the main thread after a
//   successful Open. They send their request and return without waiting for the
//   browser's answer: the main thread serves Lumivane's calls on the frame and must
//   never wait for a page. All act on the active tab; with no tab, nothing happens.
//   Navigate is only ever given an address the frame has checked (no control
//   characters); the session still never builds a script from it.
// - The session calls SessionEvents from a thread of its own. ActiveTabChanged
//   carries the whole state of the active tab each time (its address, title or
//   loading state changed, or another tab became the active one); repeats are
//   allowed. BrowserClosed is called once, when the browser has gone (closed by
//   the user, crashed, or its connection lost); no event follows it.
// - The destructor ends the session: it stops its thread (no event is called once
//   it returns) and ends a browser that the session itself started.
// - A session never evaluates script in a page unless a request of the frame
//   names that script; the requests above name none.
#pragma once

#include <string>

namespace bridge {

struct TabState {
  std::string url;       // the address the tab shows (empty while it has none)
  std::string title;     // the page's title as the browser shows it
  bool loading = false;  // a document is being loaded into the tab
};

class SessionEvents {
 public:
  virtual ~SessionEvents() = default;
  virtual void ActiveTabChanged(const TabState& state) = 0;
  virtual void BrowserClosed() = 0;
};

class BrowserSession {
 public:
  virtual ~BrowserSession() = default;
  virtual bool Open(SessionEvents& events, std::string& error) = 0;
  virtual void Navigate(const std::string& url) = 0;
  virtual void Reload() = 0;
  virtual void Stop() = 0;
  // Brings the active tab and its browser window to the front of the desktop.
  virtual void Activate() = 0;
};

}  // namespace bridge
