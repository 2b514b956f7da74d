// A private X desktop for end-to-end tests that drive the program as a person
// would: keys and clicks travel through a real X server (Xvfb), a window manager
// (openbox) and Qt's input handling.
//
//   XDesktop desk;                 // Xvfb on a free display, openbox on it
//   LUMIVANE_REQUIRE_X(desk);      // fails the test (skips it outside CI when the
//                                  // X programs are not installed)
//   testenv::Background program(dir + "/lumivane", {}, dir);  // starts on the desk
//   XWindow w = desk.FindWindow("^Quorrin Lumivane");          // 0 after the deadline
//   ASSERT_TRUE(desk.Activate(w));
//   desk.Key({"ctrl+f"});           desk.Type("http://...");
//   desk.Click(w, 40, 10);          desk.Drag({10, 10}, {300, 200});
//   desk.Screenshot(path + ".png");
//
// While the desk lives, DISPLAY names its display and QT_QPA_PLATFORM is xcb in
// this process's environment, so every program started afterwards (and every
// xdotool call) shows on it; both are given back at its end. The destructor ends
// the window manager and the X server, and both also end if the test process dies
// (they are told to by the kernel), so a failing or crashing test leaves nothing
// behind; programs on the display lose their connection and end with it.
//
// At a test's first failure the desk saves the screen as <test name>.png in the
// working directory (build/tests/e2e under ctest) and prints where.
//
// Every wait has a deadline in seconds; nothing here sleeps for a fixed time to
// let something happen. Points are in screen pixels, y downwards, as X counts them.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace xdesk {

using XWindow = unsigned long;

struct XPoint {
  int x = 0;
  int y = 0;
};

struct XGeometry {
  int x = 0;  // the window's own area (without the manager's frame), on the screen
  int y = 0;
  int width = 0;
  int height = 0;
  bool viewable = false;  // mapped, and all its ancestors too
};

class XDesktop {
 public:
  explicit XDesktop(int width = 1280, int height = 800);
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  // True when the X server and the window manager run; otherwise error() says why.
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  // True when the X programs the desk needs are installed.
  static bool ToolsInstalled();
  // ":N", the display's name.
  const std::string& display() const { return display_; }

  // The first window whose title matches the extended regular expression, waited
  // for up to seconds; 0 when none came.
  XWindow FindWindow(const std::string& titleRegex, int seconds = 30) const;
  // All windows (also unmapped ones) whose title matches, now.
  std::vector<XWindow> Windows(const std::string& titleRegex) const;
  // The window's title, or "" when it is gone.
  std::string Title(XWindow w) const;
  // Gives the window the input focus as a click on its title bar would; true
  // once the manager reports it active and the X server's input focus is on it
  // (within seconds).
  bool Activate(XWindow w, int seconds = 10) const;
  // The window the manager reports active (_NET_ACTIVE_WINDOW), or 0.
  XWindow ActiveWindow() const;
  // The window that holds the X server's input focus, where key presses go, or 0.
  XWindow FocusWindow() const;

  // Real key presses (xdotool key names: "Return", "ctrl+f", "F5", "alt+x", "Escape")
  // to the window that has the focus, one after the other.
  bool Key(const std::vector<std::string>& keys) const;
  // Types text character by character into the focus window.
  bool Type(const std::string& text) const;
  // Moves the pointer to (x, y) of the window's own area and clicks the button
  // (1 left, 2 middle, 3 right).
  bool Click(XWindow w, int x, int y, int button = 1) const;
  // Presses button 1 at from, moves in steps to to, and lets go (screen points).
  bool Drag(XPoint from, XPoint to) const;
  XGeometry Geometry(XWindow w) const;

  // The whole screen as a PNG file.
  bool Screenshot(const std::string& pngPath) const;

  // Runs xdotool with these arguments; its standard output, or "" on failure
  // (ok set to the result when given).
  std::string Xdotool(const std::vector<std::string>& args, bool* ok = nullptr) const;

 private:
  void Start(int width, int height);
  void Fail(const std::string& why);

  bool ok_ = false;
  std::string error_;
  std::string display_;
  class FailureShot;
  std::unique_ptr<FailureShot> shot_;
  pid_t server_ = -1;
  pid_t manager_ = -1;
  std::string oldDisplay_, oldPlatform_;
  bool hadDisplay_ = false, hadPlatform_ = false;
};

// True in CI (CI set in the environment): there the X tests must run, not skip.
bool MustRunXTests();

}  // namespace xdesk

// Ends the test when the desk did not start: a failure, or a skip outside CI when
// the X programs are not installed.
#define LUMIVANE_REQUIRE_X(desk)                                                \
  do {                                                                          \
    if (!(desk).ok()) {                                                         \
      if (!::xdesk::XDesktop::ToolsInstalled() && !::xdesk::MustRunXTests())    \
        GTEST_SKIP() << "no X desktop here: " << (desk).error();                \
      FAIL() << "the X desktop did not start: " << (desk).error();              \
    }                                                                           \
  } while (0)
