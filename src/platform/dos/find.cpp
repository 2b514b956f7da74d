// Directory searches: DosFindFirst, DosFindNext, DosFindClose.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pmdos.h"
#include "pmfile_internal.h"

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Greedy match with one back-track point: linear in the name for each star.
bool MatchFrom(const char* p, const char* n) {
  const char* starP = nullptr;
  const char* starN = nullptr;
  while (*n) {
    if (*p == '*') {
      starP = ++p;
      starN = n;
    } else if (*p && (*p == '?' || Lower(*p) == Lower(*n))) {
      ++p;
      ++n;
    } else if (starP) {
      p = starP;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

}  // namespace

namespace pm {

bool MatchFileName(const std::string& pattern, const std::string& name) {
  if (MatchFrom(pattern.c_str(), name.c_str())) return true;
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0)
    return MatchFrom(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
  return false;
}

}  // namespace pm

namespace {

struct Found {
  std::string name;
  struct stat st;
  ULONG attr;
};

struct Search {
  std::vector<Found> entries;
  size_t next = 0;
};

struct SearchTable {
  std::mutex mutex;
  std::map<HDIR, std::unique_ptr<Search>> byHandle;
  HDIR next = 0x100;
};

SearchTable& table() {
  static SearchTable* t = new SearchTable;
  return *t;
}

// HDIR_SYSTEM is one search per thread here, so that two threads that both use it
// (the cache clean-up and a program search, say) do not end each other's search.
thread_local std::unique_ptr<Search> systemSearch;

ULONG AttributesOf(const std::string& name, const struct stat& st) {
  ULONG attr = FILE_NORMAL;
  if (S_ISDIR(st.st_mode)) attr |= FILE_DIRECTORY;
  if (!name.empty() && name[0] == '.') attr |= FILE_HIDDEN;
  if (!S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR)) attr |= FILE_READONLY;
  return attr;
}

// Directories and hidden (dot) files are found only when asked for; a dot file is
// hidden and system at once. MUST_HAVE_ bits must all be present.
bool Wanted(ULONG attr, ULONG asked) {
  ULONG mustHave = (asked >> 8) & (FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED);
  ULONG have = attr | ((attr & FILE_HIDDEN) ? FILE_SYSTEM : 0);
  if ((have & mustHave) != mustHave) return false;
  ULONG allowed = (asked | mustHave) & 0xFF;
  if ((attr & FILE_DIRECTORY) && !(allowed & FILE_DIRECTORY)) return false;
  if ((attr & FILE_HIDDEN) && !(allowed & (FILE_HIDDEN | FILE_SYSTEM))) return false;
  return true;
}

void ToDosTime(time_t t, FDATE& date, FTIME& time) {
  struct tm tm;
  localtime_r(&t, &tm);
  int year = tm.tm_year + 1900;
  if (year < 1980) {
    date = FDATE{1, 1, 0};
    time = FTIME{0, 0, 0};
    return;
  }
  if (year > 1980 + 127) year = 1980 + 127;
  date.day = static_cast<USHORT>(tm.tm_mday);
  date.month = static_cast<USHORT>(tm.tm_mon + 1);
  date.year = static_cast<USHORT>(year - 1980);
  time.twosecs = static_cast<USHORT>(tm.tm_sec / 2);
  time.minutes = static_cast<USHORT>(tm.tm_min);
  time.hours = static_cast<USHORT>(tm.tm_hour);
}

size_t EntrySize(const Found& f) {
  size_t size = offsetof(FILEFINDBUF3, achName) + f.name.size() + 1;
  size_t align = alignof(FILEFINDBUF3);
  return (size + align - 1) / align * align;
}

void FillEntry(const Found& f, FILEFINDBUF3* out) {
  std::memset(out, 0, offsetof(FILEFINDBUF3, achName));
  ToDosTime(f.st.st_mtime, out->fdateCreation, out->ftimeCreation);
  ToDosTime(f.st.st_atime, out->fdateLastAccess, out->ftimeLastAccess);
  ToDosTime(f.st.st_mtime, out->fdateLastWrite, out->ftimeLastWrite);
  auto clamp = [](long long v) { return static_cast<ULONG>(v < 0 ? 0 : (v > 0xFFFFFFFFll ? 0xFFFFFFFFll : v)); };
  out->cbFile = S_ISDIR(f.st.st_mode) ? 0 : clamp(f.st.st_size);
  out->cbFileAlloc = S_ISDIR(f.st.st_mode) ? 0 : clamp(static_cast<long long>(f.st.st_blocks) * 512);
  out->attrFile = f.attr;
  out->cchName = static_cast<UCHAR>(f.name.size());
  std::memcpy(out->achName, f.name.c_str(), f.name.size() + 1);
}

// Copies as many entries as *pcCount asks and the buffer holds, at least one.
APIRET Deliver(Search& search, PVOID buffer, ULONG cbBuf, PULONG pcCount) {
  ULONG wanted = *pcCount ? *pcCount : 1;
  if (search.next >= search.entries.size()) {
    *pcCount = 0;
    return ERROR_NO_MORE_FILES;
  }
  if (EntrySize(search.entries[search.next]) > cbBuf) {
    *pcCount = 0;
    return ERROR_BUFFER_OVERFLOW;
  }
  char* base = static_cast<char*>(buffer);
  size_t used = 0;
  ULONG count = 0;
  FILEFINDBUF3* previous = nullptr;
  while (count < wanted && search.next < search.entries.size()) {
    const Found& f = search.entries[search.next];
    size_t size = EntrySize(f);
    if (used + size > cbBuf) break;
    auto* entry = reinterpret_cast<FILEFINDBUF3*>(base + used);
    FillEntry(f, entry);
    if (previous) previous->oNextEntryOffset = static_cast<ULONG>(reinterpret_cast<char*>(entry) - reinterpret_cast<char*>(previous));
    previous = entry;
    used += size;
    ++count;
    ++search.next;
  }
  *pcCount = count;
  return NO_ERROR;
}

// Reads the matching entries of the directory of fileSpec.
APIRET Collect(const std::string& fileSpec, ULONG attr, Search& search) {
  std::string::size_type slash = fileSpec.find_last_of('/');
  std::string dir = pm::DirectoryOf(fileSpec);
  std::string pattern = slash == std::string::npos ? fileSpec : fileSpec.substr(slash + 1);
  if (pattern.empty()) return ERROR_FILE_NOT_FOUND;
  std::string prefix = slash == std::string::npos ? "" : fileSpec.substr(0, slash + 1);
  auto add = [&](const std::string& name) {
    Found f{name, {}, 0};
    std::string path = prefix + name;
    if (stat(path.c_str(), &f.st) != 0 && lstat(path.c_str(), &f.st) != 0) return;
    f.attr = AttributesOf(name, f.st);
    if (Wanted(f.attr, attr)) search.entries.push_back(std::move(f));
  };
  bool wild = pattern.find_first_of("*?") != std::string::npos;
  struct stat st;
  if (!wild && lstat((prefix + pattern).c_str(), &st) == 0) {
    add(pattern);
  } else {
    DIR* d = opendir(dir.c_str());
    if (!d) return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : pm::ErrorFromErrno(errno, dir);
    // "." and ".." are never reported: a caller that deletes what it finds must not
    // meet them.
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      if (pm::MatchFileName(pattern, name)) add(name);
    }
    closedir(d);
  }
  return search.entries.empty() ? ERROR_NO_MORE_FILES : NO_ERROR;
}

}  // namespace

APIRET DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf,
                    PULONG pcFileNames, ULONG ulInfoLevel) {
  if (!pszFileSpec || !phdir || !pfindbuf || !pcFileNames) return ERROR_INVALID_PARAMETER;
  if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
  auto search = std::make_unique<Search>();
  APIRET rc = Collect(pszFileSpec, flAttribute, *search);
  if (rc != NO_ERROR) {
    *pcFileNames = 0;
    return rc;
  }
  rc = Deliver(*search, pfindbuf, cbBuf, pcFileNames);
  if (rc != NO_ERROR) return rc;
  HDIR hdir = *phdir;
  if (hdir == HDIR_SYSTEM) {
    systemSearch = std::move(search);
    return NO_ERROR;
  }
  std::lock_guard<std::mutex> lock(table().mutex);
  if (hdir == HDIR_CREATE) {
    hdir = table().next++;
    *phdir = hdir;
  } else if (!table().byHandle.count(hdir)) {
    return ERROR_INVALID_HANDLE;
  }
  // An open handle given again starts its new search in place of the old one.
  table().byHandle[hdir] = std::move(search);
  return NO_ERROR;
}

APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames) {
  if (!pfindbuf || !pcFilenames) return ERROR_INVALID_PARAMETER;
  if (hDir == HDIR_SYSTEM) {
    if (!systemSearch) return ERROR_INVALID_HANDLE;
    return Deliver(*systemSearch, pfindbuf, cbfindbuf, pcFilenames);
  }
  std::lock_guard<std::mutex> lock(table().mutex);
  auto it = table().byHandle.find(hDir);
  if (it == table().byHandle.end()) return ERROR_INVALID_HANDLE;
  return Deliver(*it->second, pfindbuf, cbfindbuf, pcFilenames);
}

APIRET DosFindClose(HDIR hDir) {
  if (hDir == HDIR_SYSTEM) {
    if (!systemSearch) return ERROR_INVALID_HANDLE;
    systemSearch.reset();
    return NO_ERROR;
  }
  std::lock_guard<std::mutex> lock(table().mutex);
  return table().byHandle.erase(hDir) ? NO_ERROR : ERROR_INVALID_HANDLE;
}
