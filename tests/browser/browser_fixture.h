// Browser windows made in the test process, with the window layouts of the two
// browsers: a frame in the window list with a title bar, a menu bar ("~File",
// "~View", "~Navigate", "~Bookmarks") and the URL entry field at its built-in
// place. The program's paths, settings and clock point into a temporary folder.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "win_test_util.h"

// Command ids of the browsers' menu items.
constexpr USHORT kHaltCommand = 601;
constexpr USHORT kViewReloadCommand = 602;
constexpr USHORT kNavigateReloadCommand = 603;
constexpr USHORT kAddBookmarkCommand = 604;
constexpr ULONG kBrowserFrameId = 500;

// What the test browsers saw: commands at their client windows and Enter keys in
// their URL entry fields.
struct BrowserInput {
  std::mutex mutex;
  std::vector<USHORT> commands;
  std::vector<std::string> entered;  // the field's text at each Enter
  std::vector<std::pair<ULONG, ULONG>> charParams;
};
BrowserInput& Seen();

// A window test whose program directory (with its log folder) lies in the test's
// temporary folder, with the default settings and every kind of recording on.
class ProgramDirTest : public wintest::WinTest {
 protected:
  void SetUp() override;
  void UseBrowser(SHORT browser);

  std::string programDir;
};

class BrowserTest : public ProgramDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A Navigator window: frame, child 1015, its child 1016 the URL entry field.
  HWND MakeNavigator(const char* title = "Netscape - [Some Page]", const char* url = "http://example.com/");
  // A WebExplorer window: frame, child 106, whose topmost child is the field.
  HWND MakeExplorer(const char* title = "IBM WebExplorer - Some Page", const char* url = "http://example.com/");
  // A window in the window list without any URL entry field.
  HWND MakePlainFrame(const char* title);
  HWND NavigatorField(HWND frame);
  HWND ExplorerField(HWND frame);

  // The main toolbar window: a frame with a client, kept in MainClientWindow.
  HWND MakeToolbar(LONG cx, LONG cy);

  // Writes an executable script that records its arguments, one per line, in
  // argsFile; returns its path.
  std::string MakeRecordingProgram(const std::string& name, const std::string& argsFile);

  // Sets PM_TIME_SCALE for the program's own waits.
  static void ScaleTime(const char* scale);
  // Pumps the main thread until the slot's thread has ended.
  bool WaitThreadEnd(const std::function<TID()>& slot);
};
