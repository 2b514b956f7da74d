#include "bridge_main.h"

#include <cstdio>

#include "bridge_frame.h"
#include "browser_layout.h"
#include "end_signals.h"
#include "pmwin.h"

namespace bridge {

bool ParseBridgeOptions(const std::vector<std::string>& args, BridgeOptions& options, std::string& error) {
  std::vector<std::string> others;
  for (const std::string& arg : args) {
    if (arg.rfind("--", 0) != 0) {
      others.push_back(arg);
      continue;
    }
    size_t eq = arg.find('=');
    std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    std::string value = eq == std::string::npos ? std::string() : arg.substr(eq + 1);
    std::string* text = name == "browser" ? &options.browser
                        : name == "profile" ? &options.profile
                        : name == "attach"  ? &options.attach
                        : name == "layout"  ? &options.layout
                                            : nullptr;
    if (name == "headless" && eq == std::string::npos) {
      options.headless = true;
    } else if (!text) {
      error = "unknown option " + arg;
      return false;
    } else if (value.empty()) {
      error = "option --" + name + " needs a value (--" + name + "=...)";
      return false;
    } else {
      *text = value;
    }
  }
  if (options.layout != "netscape" && options.layout != "explore") {
    error = "--layout is netscape or explore";
    return false;
  }
  options.address = browser::AddressArgument(others);
  return true;
}

int RunBridge(int argc, char** argv, const std::string& family, const SessionFactory& makeSession) {
  BridgeOptions options;
  std::string error;
  if (!ParseBridgeOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "%s: %s\n", argc > 0 ? argv[0] : "bridge", error.c_str());
    return 1;
  }
  InstallEndSignals();
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hab || !hmq) return 2;
  DirectEndSignalsTo(hmq);
  int code = 0;
  {
    std::unique_ptr<BrowserSession> session = makeSession(options);
    BridgeFrame frame(family, options.layout == "explore" ? browser::ExploreLayout() : browser::NetscapeLayout());
    if (!session) {
      error = "no session";
    } else if (!frame.Create(hab, *session)) {
      error = "the bridge's window could not be made";
    } else if (!session->Open(frame, error)) {
      if (error.empty()) error = "the browser could not be opened";
    } else {
      std::string address = AddressToOpen(options.address);
      if (!address.empty()) session->Navigate(address);
      QMSG qmsg;
      while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
      error.clear();
    }
    if (!error.empty()) {
      std::fprintf(stderr, "%s: %s\n", argc > 0 ? argv[0] : "bridge", error.c_str());
      code = 2;
    }
    // The session ends before the frame: no event reaches a destroyed window.
    session.reset();
  }
  DirectEndSignalsTo(NULLHANDLE);
  RemoveEndSignals();
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return code;
}

}  // namespace bridge
