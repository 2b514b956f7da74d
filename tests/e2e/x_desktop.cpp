#include "x_desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "eventually.h"
#include "process_runner.h"

extern char** environ;

namespace xdesk {

namespace {

using Clock = std::chrono::steady_clock;

// The full path of a program found on PATH, or "".
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Starts a program that the kernel ends when this thread ends, with its output
// dropped; keepFd stays open in it as the same number. -1 when it did not start.
pid_t SpawnTied(const std::string& program, const std::vector<std::string>& args, int keepFd = -1) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: only calls that are safe after fork in a threaded process.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);
  int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
  }
  if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
  execve(argv[0], argv.data(), environ);
  _exit(127);
}

// SIGTERM, then SIGKILL when the process has not ended after a few seconds.
void EndProcess(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (testenv::Eventually([&] { return waitpid(pid, nullptr, WNOHANG) != 0; }, std::chrono::seconds(5))) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

const char* const kTools[] = {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "import"};

}  // namespace

// Saves the screen at the test's first failure, while its windows still show.
class XDesktop::FailureShot : public ::testing::EmptyTestEventListener {
 public:
  // The test's name is taken now: gtest's lock is held while it reports a failure.
  explicit FailureShot(const XDesktop* desk) : desk_(desk) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    name_ = test ? test->name() : "x_desktop";
  }
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (taken_ || !result.failed() || !desk_->ok()) return;
    taken_ = true;
    char cwd[4096];
    std::string shot = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + name_ + ".png";
    if (desk_->Screenshot(shot)) std::printf("the screen at the failure: %s\n", shot.c_str());
  }

 private:
  const XDesktop* desk_;
  std::string name_;
  bool taken_ = false;
};

bool MustRunXTests() {
  const char* ci = std::getenv("CI");
  return ci && *ci && std::string(ci) != "0" && std::string(ci) != "false";
}

bool XDesktop::ToolsInstalled() {
  for (const char* tool : kTools)
    if (FindProgram(tool).empty()) return false;
  return true;
}

XDesktop::XDesktop(int width, int height) {
  if (const char* d = std::getenv("DISPLAY")) {
    hadDisplay_ = true;
    oldDisplay_ = d;
  }
  if (const char* p = std::getenv("QT_QPA_PLATFORM")) {
    hadPlatform_ = true;
    oldPlatform_ = p;
  }
  Start(width, height);
  shot_ = std::make_unique<FailureShot>(this);
  ::testing::UnitTest::GetInstance()->listeners().Append(shot_.get());
}

void XDesktop::Fail(const std::string& why) {
  ok_ = false;
  if (error_.empty()) error_ = why;
}

void XDesktop::Start(int width, int height) {
  for (const char* tool : kTools)
    if (FindProgram(tool).empty()) return Fail(std::string(tool) + " is not installed");

  // The server writes its display number to the pipe once it takes connections.
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return Fail("no pipe");
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  server_ = SpawnTied(FindProgram("Xvfb"), {"-displayfd", std::to_string(ready[1]), "-screen", "0", screen,
                                            "-nolisten", "tcp", "-noreset"},
                      ready[1]);
  close(ready[1]);
  std::string number;
  auto end = Clock::now() + std::chrono::seconds(30);
  while (server_ > 0 && number.find('\n') == std::string::npos && Clock::now() < end) {
    pollfd p{ready[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[32];
    ssize_t n = read(ready[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  close(ready[0]);
  if (number.find('\n') == std::string::npos) return Fail("Xvfb gave no display number");
  display_ = ":" + number.substr(0, number.find('\n'));
  setenv("DISPLAY", display_.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);

  manager_ = SpawnTied(FindProgram("openbox"), {"--sm-disable"});
  if (manager_ <= 0) return Fail("openbox did not start");
  // The manager is there once it has set its check window on the root.
  std::string xprop = FindProgram("xprop");
  bool managed = testenv::Eventually(
      [&] {
        return testenv::Run(xprop, {"-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id #") !=
               std::string::npos;
      },
      std::chrono::seconds(30));
  if (!managed) return Fail("openbox did not take the display " + display_);
  ok_ = true;
}

XDesktop::~XDesktop() {
  ::testing::UnitTest::GetInstance()->listeners().Release(shot_.get());
  EndProcess(manager_);
  EndProcess(server_);
  if (hadDisplay_)
    setenv("DISPLAY", oldDisplay_.c_str(), 1);
  else
    unsetenv("DISPLAY");
  if (hadPlatform_)
    setenv("QT_QPA_PLATFORM", oldPlatform_.c_str(), 1);
  else
    unsetenv("QT_QPA_PLATFORM");
}

std::string XDesktop::Xdotool(const std::vector<std::string>& args, bool* ok) const {
  static const std::string program = FindProgram("xdotool");
  testenv::RunResult r = testenv::Run(program, args);
  if (ok) *ok = r.status == 0;
  return r.status == 0 ? r.out : "";
}

std::vector<XWindow> XDesktop::Windows(const std::string& titleRegex) const {
  std::vector<XWindow> found;
  std::istringstream ids(Xdotool({"search", "--name", titleRegex}));
  XWindow id = 0;
  while (ids >> id) found.push_back(id);
  return found;
}

XWindow XDesktop::FindWindow(const std::string& titleRegex, int seconds) const {
  XWindow found = 0;
  testenv::Eventually(
      [&] {
        std::vector<XWindow> all = Windows(titleRegex);
        for (XWindow w : all)
          if (Geometry(w).viewable) {
            found = w;
            return true;
          }
        return false;
      },
      std::chrono::seconds(seconds));
  return found;
}

std::string XDesktop::Title(XWindow w) const {
  std::string name = Xdotool({"getwindowname", std::to_string(w)});
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

XWindow XDesktop::ActiveWindow() const {
  std::string id = Xdotool({"getactivewindow"});
  return id.empty() ? 0 : std::stoul(id);
}

XWindow XDesktop::FocusWindow() const {
  std::string id = Xdotool({"getwindowfocus"});
  return id.empty() ? 0 : std::stoul(id);
}

bool XDesktop::Activate(XWindow w, int seconds) const {
  // Asked again while waiting: a manager may refuse a request that comes while
  // the window is still being mapped. The manager names the window active as it
  // hands it the focus; keys follow the server's focus, so both must be there.
  auto focused = [&] { return ActiveWindow() == w && FocusWindow() == w; };
  return testenv::Eventually(
      [&] {
        if (focused()) return true;
        Xdotool({"windowactivate", std::to_string(w)});
        return focused();
      },
      std::chrono::seconds(seconds));
}

bool XDesktop::Key(const std::vector<std::string>& keys) const {
  std::vector<std::string> args{"key", "--delay", "30"};
  args.insert(args.end(), keys.begin(), keys.end());
  bool ok = false;
  Xdotool(args, &ok);
  return ok;
}

bool XDesktop::Type(const std::string& text) const {
  bool ok = false;
  Xdotool({"type", "--delay", "10", text}, &ok);
  return ok;
}

bool XDesktop::Click(XWindow w, int x, int y, int button) const {
  bool ok = false;
  // No --sync: xdotool would wait for a move that never comes when the pointer is
  // there already; the server takes the move and the click in their order anyway.
  Xdotool({"mousemove", "--window", std::to_string(w), std::to_string(x), std::to_string(y), "click",
           std::to_string(button)},
          &ok);
  return ok;
}

bool XDesktop::Drag(XPoint from, XPoint to) const {
  // Steps of motion between press and release, as a hand moves: Qt and the
  // window manager see a drag, not a jump.
  std::vector<std::string> args{"mousemove", std::to_string(from.x), std::to_string(from.y), "mousedown", "1"};
  const int steps = 8;
  for (int i = 1; i <= steps; ++i) {
    args.insert(args.end(), {"mousemove", std::to_string(from.x + (to.x - from.x) * i / steps),
                             std::to_string(from.y + (to.y - from.y) * i / steps)});
  }
  args.insert(args.end(), {"mouseup", "1"});
  bool ok = false;
  Xdotool(args, &ok);
  return ok;
}

XGeometry XDesktop::Geometry(XWindow w) const {
  XGeometry g;
  static const std::string xwininfo = FindProgram("xwininfo");
  testenv::RunResult r = testenv::Run(xwininfo, {"-id", std::to_string(w)});
  if (r.status != 0) return g;
  auto field = [&](const std::string& name) {
    size_t at = r.out.find(name);
    return at == std::string::npos ? 0 : std::atoi(r.out.c_str() + at + name.size());
  };
  g.x = field("Absolute upper-left X:");
  g.y = field("Absolute upper-left Y:");
  g.width = field("Width:");
  g.height = field("Height:");
  g.viewable = r.out.find("Map State: IsViewable") != std::string::npos;
  return g;
}

bool XDesktop::Screenshot(const std::string& pngPath) const {
  static const std::string import = FindProgram("import");
  return testenv::Run(import, {"-window", "root", pngPath}).status == 0;
}

}  // namespace xdesk
