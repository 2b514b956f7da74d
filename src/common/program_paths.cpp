#include "program_paths.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "text.h"

char ProgramDir[kProgramPathSize];
char StartDirectory[kStartDirectorySize];
char ProfilePath[kProgramPathSize];
char LogDir[kProgramPathSize];
char BooksDir[kProgramPathSize];
char CacheDir[kProgramPathSize];
char FolderCacheDir[kProgramPathSize];
char AgentDir[kProgramPathSize];
char SigSitesLogPath[kProgramPathSize];
char SigSitesTotPath[kProgramPathSize];
char JumpListPath[kProgramPathSize];

namespace {

struct DerivedPath {
  char* target;
  const char* base;  // 0: the program directory; else the log directory
  const char* last;
};

}  // namespace

ULONG SetProgramPaths(const char* executablePath, char* tooLong, size_t tooLongSize) {
  std::string dir;
  LONG slash = FindLastChar('/', executablePath);
  if (slash < 0) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
    dir = cwd[0] ? cwd : ".";
  } else {
    dir.assign(executablePath, static_cast<size_t>(slash));  // "/lumivane" gives "" (the root)
  }
  std::string log = dir + "/log";
  const std::string joined[] = {
      dir,
      dir + "/lumivane.ini",
      log,
      dir + "/books",
      dir + "/cache",
      dir + "/fldcache",
      dir + "/sorbin",
      log + "/sigsites.log",
      log + "/sigsites.tot",
      log + "/MAINLOG.FIL",
  };
  for (const std::string& path : joined) {
    if (path.size() >= kProgramPathSize) {
      CopyText(tooLong, tooLongSize, path.c_str());
      return 0;
    }
  }
  char* targets[] = {ProgramDir,     ProfilePath, LogDir,          BooksDir,        CacheDir,
                     FolderCacheDir, AgentDir,    SigSitesLogPath, SigSitesTotPath, JumpListPath};
  for (size_t i = 0; i < sizeof targets / sizeof targets[0]; ++i) {
    std::memcpy(targets[i], joined[i].c_str(), joined[i].size() + 1);
  }
  return 1;
}

ULONG QueryExecutablePath(const char* argv0, char* buffer, size_t size) {
  if (size == 0) return 0;
  ssize_t n = readlink("/proc/self/exe", buffer, size - 1);
  if (n > 0 && static_cast<size_t>(n) < size - 1) {
    buffer[n] = '\0';
    return 1;
  }
  if (!argv0 || !*argv0) return 0;
  std::string path = argv0;
  if (path[0] != '/' && path.find('/') != std::string::npos) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
  }
  if (path.size() >= size) return 0;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return 1;
}

void RememberStartDirectory() {
  if (!getcwd(StartDirectory, sizeof StartDirectory)) StartDirectory[0] = '\0';
}
