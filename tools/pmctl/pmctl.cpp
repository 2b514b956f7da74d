// pmctl: inspect and drive the windows of running programs from outside.
//   pmctl list [--all]
//   pmctl tree WIN
//   pmctl text WIN | settext WIN TEXT | command WIN ID | key WIN enter|esc|tab|CHARS
//   pmctl press WIN | shot WIN FILE.png | wait WIN [--text TEXT] [--timeout SECONDS]
// WIN is a hex handle or title:PREFIX, followed by any number of /ID steps.
// Exit status 0 on success, 1 (with a reason) when the window is not there, 2 for
// a wrong command line.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ipc_internal.h"
#include "ipc_windows.h"
#include "window_path.h"

namespace {

using pmctl::WindowPath;

int Usage() {
  std::fprintf(stderr,
               "usage: pmctl list [--all]\n"
               "       pmctl tree WIN\n"
               "       pmctl text WIN\n"
               "       pmctl settext WIN TEXT\n"
               "       pmctl command WIN ID\n"
               "       pmctl key WIN enter|esc|tab|CHARS\n"
               "       pmctl press WIN\n"
               "       pmctl records WIN\n"
               "       pmctl shot WIN FILE.png\n"
               "       pmctl wait WIN [--text TEXT] [--timeout SECONDS]\n"
               "WIN: a hex handle or title:PREFIX, then /ID steps (e.g. title:Netscape/1015/1016)\n");
  return 2;
}

int Fail(const std::string& reason) {
  std::fprintf(stderr, "pmctl: %s\n", reason.c_str());
  return 1;
}

// Every top-level window of every other process, in slot order.
std::vector<HWND> AllTopLevels() {
  std::vector<HWND> out;
  for (const pmipc::Peer& peer : pmipc::Peers()) {
    for (HWND h : pmipc::ForeignTopLevels(peer.slot)) out.push_back(h);
  }
  return out;
}

// The window a winPath names, or 0 with a reason.
HWND Resolve(const std::string& text, std::string* reason) {
  WindowPath winPath;
  if (!pmctl::ParseWindowPath(text, &winPath, reason)) return 0;
  HWND hwnd = winPath.hwnd;
  if (winPath.byTitle) {
    hwnd = 0;
    for (HWND h : AllTopLevels()) {
      if (pmctl::TitleMatches(pmipc::ForeignWindowText(h), winPath.titlePrefix)) {
        hwnd = h;
        break;
      }
    }
    if (!hwnd) {
      *reason = "no window titled \"" + winPath.titlePrefix + "...\"";
      return 0;
    }
  } else if (!pmipc::ForeignIsWindow(hwnd)) {
    *reason = "no window " + text;
    return 0;
  }
  for (USHORT id : winPath.ids) {
    HWND child = pmipc::ForeignWindowFromID(hwnd, id);
    if (!child) {
      char buf[64];
      std::snprintf(buf, sizeof(buf), "no child %u under %08x", id, hwnd);
      *reason = buf;
      return 0;
    }
    hwnd = child;
  }
  return hwnd;
}

// A window text on one line: control characters escaped, long texts cut.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  size_t n = 0;
  for (char c : text) {
    if (++n > 120) {
      out += "...";
      break;
    }
    if (c == '\n') {
      out += "\\n";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void PrintTree(HWND hwnd, int depth) {
  pmipc::WindowInfo info;
  if (!pmipc::ForeignDescribe(hwnd, &info)) return;
  std::printf("%*s%08x id=%u class=%s%s%s%s %s\n", depth * 2, "", hwnd, info.id, info.className.c_str(),
              info.enabled ? "" : " disabled", info.visible ? "" : " hidden",
              (info.style & WS_MINIMIZED) ? " minimized" : "", Quoted(info.text).c_str());
  for (HWND child : pmipc::ForeignChildren(hwnd)) PrintTree(child, depth + 1);
}

int List(bool all) {
  if (!all) {
    for (const SWENTRY& e : pmipc::ForeignSwitchEntries()) {
      std::printf("%08x %u %s\n", e.swctl.hwnd, e.swctl.idProcess, e.swctl.szSwtitle);
    }
    return 0;
  }
  for (HWND h : AllTopLevels()) {
    PID pid = 0;
    TID tid = 0;
    if (!pmipc::ForeignQueryWindowProcess(h, &pid, &tid)) continue;
    std::printf("%08x %u %s\n", h, pid, pmipc::ForeignWindowText(h).c_str());
  }
  return 0;
}

int Wait(const std::string& win, const std::vector<std::string>& opts) {
  std::string text;
  bool withText = false;
  double seconds = 10;
  for (size_t i = 0; i < opts.size(); ++i) {
    if (opts[i] == "--text" && i + 1 < opts.size()) {
      text = opts[++i];
      withText = true;
    } else if (opts[i] == "--timeout" && i + 1 < opts.size()) {
      char* end = nullptr;
      seconds = std::strtod(opts[++i].c_str(), &end);
      if (!end || *end || seconds < 0) return Usage();
    } else {
      return Usage();
    }
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  std::string reason;
  for (;;) {
    HWND hwnd = Resolve(win, &reason);
    if (hwnd) {
      if (!withText) return 0;
      std::string now = pmipc::ForeignWindowText(hwnd);
      if (now.find(text) != std::string::npos) return 0;
      reason = "window text is " + Quoted(now) + ", not containing " + Quoted(text);
    }
    if (std::chrono::steady_clock::now() >= deadline) return Fail("timed out: " + reason);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string& cmd = args[0];
  if (cmd == "list") {
    if (args.size() > 2 || (args.size() == 2 && args[1] != "--all")) return Usage();
    return List(args.size() == 2);
  }
  if (args.size() < 2) return Usage();
  if (cmd == "wait") return Wait(args[1], std::vector<std::string>(args.begin() + 2, args.end()));

  std::string reason;
  HWND hwnd = Resolve(args[1], &reason);
  if (cmd == "tree" && args.size() == 2) {
    if (!hwnd) return Fail(reason);
    PrintTree(hwnd, 0);
    return 0;
  }
  if (cmd == "text" && args.size() == 2) {
    if (!hwnd) return Fail(reason);
    std::printf("%s\n", pmipc::ForeignWindowText(hwnd).c_str());
    return 0;
  }
  if (cmd == "settext" && args.size() == 3) {
    if (!hwnd) return Fail(reason);
    return pmipc::ForeignSetWindowText(hwnd, args[2].c_str()) ? 0 : Fail("the text could not be set");
  }
  if (cmd == "command" && args.size() == 3) {
    char* end = nullptr;
    unsigned long id = std::strtoul(args[2].c_str(), &end, 10);
    if (!end || *end || args[2].empty() || id > 0xFFFF) return Usage();
    if (!hwnd) return Fail(reason);
    return pmipc::ForeignPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE))
               ? 0
               : Fail("the command could not be posted");
  }
  if (cmd == "key" && args.size() == 3) {
    std::vector<pmctl::KeyParams> keys;
    if (!pmctl::KeyFromName(args[2], &keys)) return Usage();
    if (!hwnd) return Fail(reason);
    for (const auto& k : keys) pmipc::ForeignSendMsg(hwnd, WM_CHAR, MPFROMLONG(k.mp1), MPFROMLONG(k.mp2));
    return 0;
  }
  if (cmd == "press" && args.size() == 2) {
    if (!hwnd) return Fail(reason);
    return pmipc::ForeignPostMsg(hwnd, BM_CLICK, MPFROMSHORT(FALSE), MPVOID) ? 0 : Fail("the button could not be pressed");
  }
  if (cmd == "records" && args.size() == 2) {
    if (!hwnd) return Fail(reason);
    std::vector<std::string> lines;
    if (!pmipc::ForeignRecords(hwnd, &lines)) return Fail("the window is no container");
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    return 0;
  }
  if (cmd == "shot" && args.size() == 3) {
    if (!hwnd) return Fail(reason);
    std::error_code ec;
    std::string path = std::filesystem::absolute(args[2], ec).string();
    if (ec) return Fail("bad file name " + args[2]);
    return pmipc::ForeignSaveImage(hwnd, path) ? 0 : Fail("the picture could not be saved to " + path);
  }
  return Usage();
}
