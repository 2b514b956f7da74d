// The two window layouts of the stand-in browser, chosen by the program's name.
#pragma once

#include <string>
#include <vector>

#include "pmtypes.h"

namespace browser {

// Commands of the menus (WM_COMMAND to the frame's client window).
constexpr USHORT kCmdHalt = 101;
constexpr USHORT kCmdReload = 102;
constexpr USHORT kCmdAddBookmark = 103;
// Bookmarks added at run time: kCmdFirstBookmark + n.
constexpr USHORT kCmdFirstBookmark = 1000;

// The window that shows the page's text (a child of the frame's client).
constexpr USHORT kIdPageText = 1020;

struct MenuEntry {
  const char* text;
  USHORT id;
  std::vector<MenuEntry> items;
};

struct Layout {
  const char* name;          // "netscape" or "explore"
  const char* emptyTitle;    // frame title before the first page
  const char* titlePrefix;   // frame title: prefix, page title, suffix
  const char* titleSuffix;
  USHORT barId;              // the frame's child that holds the URL entry field
  USHORT fieldId;            // the URL entry field, the topmost child of the bar
  bool disableWhileLoading;  // the field is disabled while a page loads
  std::vector<MenuEntry> menu;
};

const Layout& NetscapeLayout();
const Layout& ExploreLayout();
// explore*.exe (any case, any directory) is IBM WebExplorer; anything else Netscape.
const Layout& LayoutForProgram(const std::string& argv0);
std::string FrameTitle(const Layout& layout, const std::string& pageTitle);

// The address argument: options (words that begin with "-", each with a number
// that follows it) are skipped, the first other word is the address; empty when
// there is none.
std::string AddressArgument(const std::vector<std::string>& args);

}  // namespace browser
