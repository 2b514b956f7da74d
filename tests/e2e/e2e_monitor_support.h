// Small helpers of the browser link's end-to-end tests.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <thread>

#include "eventually.h"
#include "process_runner.h"
#include "program_paths.h"
#include "test_env.h"

namespace e2e {

// Number of CR LF line ends in text.
inline size_t CountLines(const std::string& text) {
  size_t count = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++count;
  return count;
}

// Copies a file, keeping its mode.
inline void CopyFile(const std::string& from, const std::string& to) {
  testenv::WriteFile(to, testenv::ReadFile(from));
  struct stat info {};
  if (stat(from.c_str(), &info) == 0) chmod(to.c_str(), info.st_mode & 07777);
}

// A program directory at dir laid out as the install does, from the build's, with
// the program's paths pointed into it; false when they could not be.
inline bool MakeProgramDirectory(const std::string& dir) {
  mkdir(dir.c_str(), 0700);
  for (const char* name : {"lumivane", "lumivane.hlp", "tavrile.ico", "webicon.ico", "netscape.exe", "explore.exe"})
    CopyFile(testenv::DistPath(name), dir + "/" + name);
  char tooLong[kProgramPathSize + 8];
  return SetProgramPaths((dir + "/lumivane").c_str(), tooLong, sizeof tooLong) == 1u;
}

// The file name of this month's log (MAR1997.LOG), by the local clock.
inline std::string MonthlyLogName() {
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::string(kMonths[local.tm_mon]) + std::to_string(local.tm_year + 1900) + ".LOG";
}

// A page titled title, as the local HTTP server answers it.
inline std::string TitledPage(const std::string& title) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n<html><head><title>" + title +
         "</title></head><body>The text of " + title + ".</body></html>";
}

}  // namespace e2e
