// Profile calls. Every query reads the file afresh and every write rewrites it as
// one step (temporary file, fsync, rename) under an exclusive flock, after reading
// it again under that lock: two processes writing the same profile lose neither
// write, and a crash leaves the old or the new file, never half of one.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "pmfile_internal.h"
#include "pmprf.h"
#include "profile_format.h"

namespace {

struct HandleTable {
  std::mutex mutex;
  std::map<HINI, std::string> paths;
  HINI next = 0x100;
};

HandleTable& handles() {
  static HandleTable* t = new HandleTable;
  return *t;
}

std::string UserProfilePath() {
  const char* named = std::getenv("PM_USER_PROFILE");
  if (named && *named) return named;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.config";
  }
  return base + "/lumivane/user.ini";
}

// The file behind a handle; false for a handle that is not open.
bool PathOf(HINI hini, std::string& path) {
  if (hini == HINI_USERPROFILE) {
    path = UserProfilePath();
    return true;
  }
  std::lock_guard<std::mutex> lock(handles().mutex);
  auto it = handles().paths.find(hini);
  if (it == handles().paths.end()) return false;
  path = it->second;
  return true;
}

bool ReadAll(int fd, std::string& out) {
  out.clear();
  char buffer[16384];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
}

enum class Load { kOk, kMissing, kBad };

Load LoadProfile(const std::string& path, pm::Profile& profile) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Load::kMissing : Load::kBad;
  std::string text;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAll(fd, text);
  close(fd);
  if (!ok) return Load::kBad;
  profile = pm::ParseProfile(text);
  return Load::kOk;
}

// Reads the profile; a missing file reads as an empty profile.
bool Query(HINI hini, pm::Profile& profile) {
  std::string path;
  if (!PathOf(hini, path)) return false;
  Load load = LoadProfile(path, profile);
  if (load == Load::kMissing) profile = pm::Profile{};
  return load != Load::kBad;
}

// The value a query asks for: a key's bytes, or, without a key, the application's
// key names, or, without an application, the application names (each name with
// its NUL, and one more NUL at the end).
bool Lookup(HINI hini, PCSZ app, PCSZ key, std::string& value) {
  pm::Profile profile;
  if (!Query(hini, profile)) return false;
  value.clear();
  if (!app) {
    for (const auto& a : profile.apps)
      if (profile.FindApp(a.name) == &a) value.append(a.name.c_str(), a.name.size() + 1);
    value += '\0';
    return true;
  }
  if (!key) {
    const pm::ProfileApp* a = profile.FindApp(app);
    if (!a) return false;
    for (const auto& entry : a->keys) value.append(entry.first.c_str(), entry.first.size() + 1);
    value += '\0';
    return true;
  }
  const std::string* found = profile.Find(app, key);
  if (!found) return false;
  value = *found;
  return true;
}

// Opens the file and locks it; retries when a writer replaced the file between the
// open and the lock. -1 on failure.
int OpenLocked(const std::string& path) {
  for (;;) {
    int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    int rc;
    do rc = flock(fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    struct stat held, named;
    if (rc != 0 || fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      close(fd);
      return -1;
    }
    if (stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) return fd;
    close(fd);
  }
}

// Applies change to the profile as it is on disk now, under the lock, and writes
// the result when change reports that it changed something.
BOOL Modify(HINI hini, const std::function<bool(pm::Profile&)>& change) {
  std::string path;
  if (!PathOf(hini, path)) return FALSE;
  if (hini == HINI_USERPROFILE) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  }
  int fd = OpenLocked(path);
  if (fd < 0) return FALSE;
  std::string text;
  pm::Profile profile;
  struct stat st;
  BOOL result = FALSE;
  // Lines that cannot be read are kept as they are in the rewritten file.
  if (fstat(fd, &st) == 0 && ReadAll(fd, text)) {
    profile = pm::ParseProfile(text);
    if (!change(profile)) {
      result = TRUE;
    } else {
      std::string formatted = pm::FormatProfile(profile);
      APIRET rc = pm::ReplaceFileAtomically(path, st.st_mode & 07777, [&](int out) {
        return pm::WriteAll(out, formatted.data(), formatted.size(), path);
      });
      result = rc == NO_ERROR;
    }
  }
  close(fd);
  return result;
}

BOOL WriteValue(HINI hini, PCSZ app, PCSZ key, const char* data, size_t size) {
  if (!app) return FALSE;
  std::string application(app);
  if (!key) return Modify(hini, [&](pm::Profile& p) { return p.DeleteApp(application); });
  std::string name(key);
  if (!data) return Modify(hini, [&](pm::Profile& p) { return p.DeleteKey(application, name); });
  std::string value(data, size);
  return Modify(hini, [&](pm::Profile& p) {
    const std::string* old = p.Find(application, name);
    if (old && *old == value) return false;
    p.Set(application, name, value);
    return true;
  });
}

// Cuts text to size - 1 bytes and ends it with a NUL; returns the bytes written
// with the NUL.
ULONG CopyText(const char* text, size_t length, char* out, ULONG size) {
  size_t n = std::min<size_t>(length, size - 1);
  std::memmove(out, text, n);
  out[n] = '\0';
  return static_cast<ULONG>(n + 1);
}

}  // namespace

HINI PrfOpenProfile(HAB, PCSZ pszFileName) {
  if (!pszFileName || !*pszFileName) return 0;
  std::string path(pszFileName);
  pm::Profile profile;
  Load load = LoadProfile(path, profile);
  if (load == Load::kMissing) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      load = Load::kOk;
    } else if (errno == EEXIST) {
      load = LoadProfile(path, profile);
    }
  }
  if (load != Load::kOk) return 0;
  std::lock_guard<std::mutex> lock(handles().mutex);
  HINI hini = handles().next++;
  handles().paths[hini] = path;
  return hini;
}

BOOL PrfCloseProfile(HINI hini) {
  std::lock_guard<std::mutex> lock(handles().mutex);
  return handles().paths.erase(hini) ? TRUE : FALSE;
}

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax) {
  if (!pBuffer || cchBufferMax == 0) return 0;
  char* out = static_cast<char*>(pBuffer);
  std::string value;
  if (Lookup(hini, pszApp, pszKey, value)) {
    if (!pszApp || !pszKey) {
      // A list of names keeps its NULs; it is cut like a text.
      size_t n = std::min<size_t>(value.size(), cchBufferMax);
      std::memcpy(out, value.data(), n);
      out[n - 1] = '\0';
      return static_cast<ULONG>(n);
    }
    return CopyText(value.data(), ::strnlen(value.data(), value.size()), out, cchBufferMax);
  }
  if (!pszDefault) {
    out[0] = '\0';
    return 0;
  }
  return CopyText(pszDefault, std::strlen(pszDefault), out, cchBufferMax);
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData) {
  return WriteValue(hini, pszApp, pszKey, pszData, pszData ? std::strlen(pszData) + 1 : 0);
}

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLength) {
  if (!pulBufferLength) return FALSE;
  std::string value;
  if (!Lookup(hini, pszApp, pszKey, value)) {
    *pulBufferLength = 0;
    return FALSE;
  }
  if (!pBuffer) {
    *pulBufferLength = 0;
    return FALSE;
  }
  size_t n = std::min<size_t>(value.size(), *pulBufferLength);
  std::memcpy(pBuffer, value.data(), n);
  *pulBufferLength = static_cast<ULONG>(n);
  return n == value.size() ? TRUE : FALSE;
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData, ULONG cchDataLength) {
  return WriteValue(hini, pszApp, pszKey, static_cast<const char*>(pData), pData ? cchDataLength : 0);
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen) {
  if (!pulReqLen) return FALSE;
  std::string value;
  if (!Lookup(hini, pszApp, pszKey, value)) {
    *pulReqLen = 0;
    return FALSE;
  }
  *pulReqLen = static_cast<ULONG>(value.size());
  return TRUE;
}

ULONG PmPrfQueryUnreadLines(HINI hini, PULONG pulLines, ULONG cMax) {
  pm::Profile profile;
  if (!Query(hini, profile)) return 0;
  for (size_t i = 0; i < profile.unreadLines.size() && i < cMax && pulLines; ++i)
    pulLines[i] = static_cast<ULONG>(profile.unreadLines[i]);
  return static_cast<ULONG>(profile.unreadLines.size());
}
