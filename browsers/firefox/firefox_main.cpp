// firefox-bridge: the user's Firefox shown to Lumivane as a browser window.
#include <memory>

#include "bridge_main.h"
#include "firefox_session.h"

int main(int argc, char** argv) {
  return bridge::RunBridge(argc, argv, "Firefox", [](const bridge::BridgeOptions& options) {
    firefox::SessionOptions session;
    session.launch.program = options.browser;
    session.launch.profile = options.profile;
    session.launch.headless = options.headless;
    session.attach = options.attach;
    return std::unique_ptr<bridge::BrowserSession>(std::make_unique<firefox::FirefoxSession>(session));
  });
}
