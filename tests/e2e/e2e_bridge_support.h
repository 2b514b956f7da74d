// Helpers of the end-to-end tests with the user's real browsers behind a bridge.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "settings.h"

namespace e2e {

// True when `program` (a browser's program name) is installed where Debian puts it.
inline bool BrowserInstalled(const char* program) {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
    if (access((std::string(dir) + program).c_str(), X_OK) == 0) return true;
  return false;
}

// The bridge as the settings name it, in the profile of `browser` (0 Navigator,
// 1 WebExplorer), its window found by `family`: the one step of "Using your own
// browser".
inline void UseBridge(SHORT browser, const std::string& bridge, const std::string& parameters, LONG autoLoad,
                      const char* family) {
  ProgramSettings.Browser = browser;
  BrowserProfile& p = browser == 0 ? ProgramSettings.Navigator : ProgramSettings.WebExplorer;
  std::snprintf(p.ExploreExe, sizeof p.ExploreExe, "%s", bridge.c_str());
  std::snprintf(p.ExploreParms, sizeof p.ExploreParms, "%s", parameters.c_str());
  std::snprintf(p.TasklistStr, sizeof p.TasklistStr, "%s", family);
  std::snprintf(p.WindowStr, sizeof p.WindowStr, "%s", family);
  std::strcpy(p.TBDelim, "-");
  p.AltLocation[0] = '\0';
  p.AutoLoad = autoLoad;
}

// A page with a title and a Last-Modified date `days` days ago.
inline std::string AgedPage(const std::string& title, int days) {
  std::time_t when = std::time(nullptr) - days * 86400L;
  std::tm gmt{};
  gmtime_r(&when, &gmt);
  char date[64];
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &gmt);
  const std::string body = "<html><head><title>" + title + "</title></head><body>The text of " + title + ".</body></html>";
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nLast-Modified: " + std::string(date) +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace e2e
