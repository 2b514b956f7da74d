// Starting Chromium with its debugging end on a pair of pipes (descriptors 3 and
// 4 of the browser), so that no other user or program can reach it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "bridge_main.h"

namespace chromium {

struct LaunchedBrowser {
  pid_t pid = 0;
  int readFd = -1;   // the browser's messages
  int writeFd = -1;  // ours to it
};

// The browser's command line for the bridge's options, program first: the
// program is options.browser or "chromium" found on PATH.
std::vector<std::string> ChromiumCommandLine(const bridge::BridgeOptions& options, const std::string& program);

// Starts the browser; false with `error` set when it cannot be started. The
// browser gets SIGTERM when the bridge ends, however it ends.
bool LaunchChromium(const bridge::BridgeOptions& options, LaunchedBrowser& launched, std::string& error);

}  // namespace chromium
