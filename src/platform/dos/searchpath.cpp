// Finding a file along a list of directories, and the system values.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "pmdos.h"

namespace {

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return path;
  std::string base(cwd);
  if (path.compare(0, 2, "./") == 0) return base + path.substr(1);
  return base + "/" + path;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return "./" + name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

// SEARCH_ENVIRONMENT: pszPathOrName names a variable holding the list; otherwise
// the text is the list. Directories are separated by ':' (an empty one is the
// current directory). The result is a full path.
APIRET DosSearchPath(ULONG flSearch, PCSZ pszPathOrName, PCSZ pszFilename, PBYTE pBuf, ULONG cbBuf) {
  if (!pszPathOrName || !pszFilename || !*pszFilename || !pBuf) return ERROR_INVALID_PARAMETER;
  std::string list;
  if (flSearch & SEARCH_ENVIRONMENT) {
    const char* value = std::getenv(pszPathOrName);
    if (!value) return ERROR_ENVVAR_NOT_FOUND;
    list = value;
  } else {
    list = pszPathOrName;
  }
  std::string name(pszFilename), found;
  if (flSearch & SEARCH_CUR_DIRECTORY && IsFile(Join(".", name))) found = Join(".", name);
  for (size_t start = 0; found.empty() && start <= list.size();) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string candidate = Join(list.substr(start, end - start), name);
    if (IsFile(candidate)) found = candidate;
    start = end + 1;
  }
  if (found.empty()) return ERROR_FILE_NOT_FOUND;
  found = Absolute(found);
  if (found.size() + 1 > cbBuf) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(pBuf, found.c_str(), found.size() + 1);
  return NO_ERROR;
}

// The values the layer keeps; a range that holds any other is refused.
APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf) {
  if (!pBuf || iStart == 0 || iStart > iLast) return ERROR_INVALID_PARAMETER;
  if (static_cast<unsigned long long>(iLast - iStart + 1) * sizeof(ULONG) > cbBuf) return ERROR_BUFFER_OVERFLOW;
  ULONG* out = static_cast<ULONG*>(pBuf);
  for (ULONG i = iStart; i <= iLast; ++i) {
    switch (i) {
      case QSV_MAX_PATH_LENGTH:
        out[i - iStart] = CCHMAXPATH;
        break;
      case QSV_BOOT_DRIVE:
        out[i - iStart] = 3;  // C: the program turns "%c:\name" on it into $HOME/name
        break;
      case QSV_MS_COUNT: {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        out[i - iStart] = static_cast<ULONG>(static_cast<unsigned long long>(ts.tv_sec) * 1000u +
                                             static_cast<unsigned long long>(ts.tv_nsec) / 1000000u);
        break;
      }
      default:
        return ERROR_INVALID_PARAMETER;
    }
  }
  return NO_ERROR;
}
