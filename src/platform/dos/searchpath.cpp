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
