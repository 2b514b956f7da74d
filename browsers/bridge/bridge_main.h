// The program of a bridge: its command line, its frame and its session, run on
// the layer's message loop until the browser closes or the system asks it to end.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser_session.h"

namespace bridge {

// Options are words of the form --name or --name=value, anywhere on the line;
// the first other word is the page to open (Lumivane appends it to the start-up
// parameters). Other words beginning with "-" are passed over, as the stand-in
// browsers pass over theirs.
struct BridgeOptions {
  std::string layout = "netscape";  // --layout=explore: the window ids and menus of that browser page
  std::string browser;              // --browser=PATH: the browser program; empty: the family's own
  std::string profile;              // --profile=DIR: the browser's profile directory; empty: its default
  bool headless = false;            // --headless: a browser without windows (tests)
  std::string attach;               // --attach=PORT: a browser already listening on loopback
  std::string address;              // the page to open, empty for none
};

// False with `error` set for an unknown --option or a bad value.
bool ParseBridgeOptions(const std::vector<std::string>& args, BridgeOptions& options, std::string& error);

using SessionFactory = std::function<std::unique_ptr<BrowserSession>(const BridgeOptions&)>;

// `family` names the browser in the frame's title and window list entry
// ("Chromium"): the user's "Window list search string" and "Title bar search
// string". Returns the exit code: 0 when the browser closed or the bridge was
// asked to end, 1 for a bad command line, 2 when the browser could not be opened.
int RunBridge(int argc, char** argv, const std::string& family, const SessionFactory& makeSession);

}  // namespace bridge
