// The bridge frame: the real browser shown to Lumivane as a browser window of the
// layer. A frame in the window list titled "<family> - [<page title>]" (or
// "<family> - <page title>" with the WebExplorer layout), the URL entry field at
// that layout's place following the active tab, Enter in the field navigating the
// tab, and the "Reload" and "Halt loading document" menu items. The frame itself
// stays hidden: whatever brings it forward raises the real browser instead.
#pragma once

#include <mutex>
#include <string>

#include "browser_layout.h"
#include "browser_session.h"
#include "pmwin.h"

namespace bridge {

// The address that Enter in the field opens: trimmed of blanks, "http://" put
// before one without a scheme; empty (nothing is opened) for an empty text or one
// with a control character.
std::string AddressToOpen(const std::string& text);

// Pages of the browser itself (about:, chrome: and the like): shown without a
// title, so the monitor records none of them.
bool IsBrowserOwnPage(const std::string& url);

// The frame's title for a page title.
std::string BridgeFrameTitle(const std::string& family, const browser::Layout& layout, const std::string& pageTitle);

// One per process: the window procedures find it through a static pointer.
class BridgeFrame : public SessionEvents {
 public:
  BridgeFrame(std::string family, const browser::Layout& layout);
  ~BridgeFrame() override;
  BridgeFrame(const BridgeFrame&) = delete;
  BridgeFrame& operator=(const BridgeFrame&) = delete;

  // Creates the frame on the calling (main) thread, driving `session`; false
  // when the windows could not be made.
  bool Create(HAB hab, BrowserSession& session);
  HWND frame() const { return frame_; }
  HWND field() const { return field_; }

  // Called on the session's thread: the state is handed to the main thread.
  void ActiveTabChanged(const TabState& state) override;
  // Ends the message loop of the main thread.
  void BrowserClosed() override;

 private:
  static MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  static MRESULT EXPENTRY FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  static MRESULT EXPENTRY FieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  void ShowTab();

  std::string family_;
  const browser::Layout& layout_;
  BrowserSession* session_ = nullptr;
  HWND frame_ = 0, client_ = 0, bar_ = 0, field_ = 0;
  PFNWP frameProc_ = nullptr, fieldProc_ = nullptr;
  std::mutex mutex_;
  TabState pending_;  // the latest state from the session, under mutex_
  TabState shown_;    // what the frame shows (main thread only)
};

}  // namespace bridge
