#include "browser_layout.h"

#include <cctype>

#include "text.h"

namespace browser {

const Layout& NetscapeLayout() {
  static const Layout layout{"netscape",
                             "Netscape",
                             "Netscape - [",
                             "]",
                             1015,
                             1016,
                             false,
                             {{"~File", 10, {{"~Halt loading document", kCmdHalt, {}}}},
                              {"~View", 11, {{"~Reload", kCmdReload, {}}}},
                              {"~Bookmarks", 12, {{"~Add Bookmark", kCmdAddBookmark, {}}}}}};
  return layout;
}

const Layout& ExploreLayout() {
  static const Layout layout{"explore",
                             "IBM WebExplorer",
                             "IBM WebExplorer - ",
                             "",
                             106,
                             107,
                             true,
                             {{"~File", 10, {{"~Halt loading document", kCmdHalt, {}}}},
                              {"~Navigate", 11, {{"~Reload", kCmdReload, {}}}}}};
  return layout;
}

const Layout& LayoutForProgram(const std::string& argv0) {
  size_t slash = argv0.find_last_of('/');
  const std::string name = LowerCaseCopy(slash == std::string::npos ? argv0 : argv0.substr(slash + 1));
  return name.rfind("explore", 0) == 0 ? ExploreLayout() : NetscapeLayout();
}

std::string FrameTitle(const Layout& layout, const std::string& pageTitle) {
  return std::string(layout.titlePrefix) + pageTitle + layout.titleSuffix;
}

std::string AddressArgument(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 1 && a[0] == '-') {
      bool numberFollows = i + 1 < args.size() && !args[i + 1].empty();
      for (char c : numberFollows ? args[i + 1] : std::string()) {
        if (!std::isdigit(static_cast<unsigned char>(c))) numberFollows = false;
      }
      if (numberFollows) ++i;
      continue;
    }
    if (!a.empty()) return a;
  }
  return std::string();
}

}  // namespace browser
