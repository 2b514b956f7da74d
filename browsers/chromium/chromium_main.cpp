// chromium-bridge: the user's Chromium as a browser window of Lumivane.
#include <cstdio>

#include "bridge_main.h"
#include "chromium_launch.h"
#include "chromium_session.h"

int main(int argc, char** argv) {
  return bridge::RunBridge(argc, argv, "Chromium", [](const bridge::BridgeOptions& options) {
    std::unique_ptr<bridge::BrowserSession> session;
    if (!options.attach.empty()) {
      std::fprintf(stderr, "chromium-bridge: --attach is not offered; the bridge starts Chromium itself\n");
      return session;
    }
    chromium::LaunchedBrowser browser;
    std::string error;
    if (!chromium::LaunchChromium(options, browser, error)) {
      std::fprintf(stderr, "chromium-bridge: %s\n", error.c_str());
      return session;
    }
    session = std::make_unique<chromium::ChromiumSession>(browser.readFd, browser.writeFd, browser.pid);
    return session;
  });
}
