// Copying, deleting, and making and removing directories.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "pmdos.h"
#include "pmfile_internal.h"

namespace {

// Read-only, as OS/2 means it: the owner may not write the file.
bool ReadOnly(const struct stat& st) { return S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR); }

// Copies what is left of in to out.
APIRET CopyData(int in, int out, const std::string& source, const std::string& target) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    ssize_t n = read(in, buffer.data(), buffer.size());
    if (n == 0) return NO_ERROR;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EIO ? ERROR_READ_FAULT : pm::ErrorFromErrno(errno, source);
    }
    APIRET rc = pm::WriteAll(out, buffer.data(), static_cast<size_t>(n), target);
    if (rc != NO_ERROR) return rc;
  }
}

// Appends in to the existing file target; a failure half way cuts the target back
// to its old length, so it stays whole.
APIRET AppendFile(int in, const std::string& source, const std::string& target) {
  int out = open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (out < 0) return pm::ErrorFromErrno(errno, target);
  struct stat st;
  APIRET rc = fstat(out, &st) == 0 ? NO_ERROR : pm::ErrorFromErrno(errno, target);
  if (rc == NO_ERROR) rc = CopyData(in, out, source, target);
  if (rc == NO_ERROR && fsync(out) != 0) rc = errno == EIO ? ERROR_WRITE_FAULT : pm::ErrorFromErrno(errno, target);
  if (rc != NO_ERROR && st.st_size >= 0) {
    if (ftruncate(out, st.st_size) == 0) fsync(out);
  }
  close(out);
  return rc;
}

}  // namespace

APIRET DosCopy(PCSZ pszOld, PCSZ pszNew, ULONG ulOptions) {
  if (!pszOld || !pszNew || !*pszOld || !*pszNew) return ERROR_INVALID_PARAMETER;
  std::string source(pszOld), target(pszNew);
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return pm::ErrorFromErrno(errno, source);
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closeIn{in};
  struct stat from;
  if (fstat(in, &from) != 0) return pm::ErrorFromErrno(errno, source);
  // Directory trees are not copied.
  if (S_ISDIR(from.st_mode)) return ERROR_ACCESS_DENIED;

  struct stat to;
  bool exists = stat(target.c_str(), &to) == 0;
  if (!exists && errno != ENOENT) return pm::ErrorFromErrno(errno, target);
  mode_t mode = from.st_mode & 0777;
  if (exists) {
    if (S_ISDIR(to.st_mode)) return ERROR_ACCESS_DENIED;
    if (!(ulOptions & (DCPY_EXISTING | DCPY_APPEND))) return ERROR_FILE_EXISTS;
    if (ReadOnly(to)) return ERROR_ACCESS_DENIED;
    if (ulOptions & DCPY_APPEND) {
      // Appending a file to itself would never end.
      if (to.st_dev == from.st_dev && to.st_ino == from.st_ino) return ERROR_SHARING_VIOLATION;
      return AppendFile(in, source, target);
    }
    mode = to.st_mode & 07777;
  }
  return pm::ReplaceFileAtomically(target, mode, [&](int out) { return CopyData(in, out, source, target); });
}

namespace {

APIRET DeleteFile(PCSZ pszFile, bool force) {
  if (!pszFile || !*pszFile) return ERROR_INVALID_PARAMETER;
  struct stat st;
  if (lstat(pszFile, &st) != 0) return pm::ErrorFromErrno(errno, pszFile);
  if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
  if (!force && ReadOnly(st)) return ERROR_ACCESS_DENIED;
  if (unlink(pszFile) != 0) return pm::ErrorFromErrno(errno, pszFile);
  return NO_ERROR;
}

}  // namespace

// A read-only file is refused, as on OS/2.
APIRET DosDelete(PCSZ pszFile) { return DeleteFile(pszFile, false); }

APIRET DosForceDelete(PCSZ pszFile) { return DeleteFile(pszFile, true); }

// An existing directory (or file) of that name gives ERROR_ACCESS_DENIED, as on OS/2.
APIRET DosCreateDir(PCSZ pszDirName, PVOID) {
  if (!pszDirName || !*pszDirName) return ERROR_INVALID_PARAMETER;
  if (mkdir(pszDirName, 0777) == 0) return NO_ERROR;
  if (errno == EEXIST) return ERROR_ACCESS_DENIED;
  return errno == ENOENT ? ERROR_PATH_NOT_FOUND : pm::ErrorFromErrno(errno, pszDirName);
}
