// Replacing a file as one step: temporary file beside it, fsync, rename, fsync of
// the directory. A crash leaves the old file or the new one, never half of one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "pmfile_internal.h"

namespace pm {

APIRET WriteAll(int fd, const void* data, size_t size, const std::string& path) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EIO ? ERROR_WRITE_FAULT : ErrorFromErrno(errno, path);
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return NO_ERROR;
}

APIRET ReplaceFileAtomically(const std::string& target, mode_t mode, const std::function<APIRET(int fd)>& fill) {
  std::string::size_type slash = target.find_last_of('/');
  std::string dir = DirectoryOf(target);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." + base + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return ErrorFromErrno(errno, target);
  temp = name.data();
  APIRET rc = fill(fd);
  if (rc == NO_ERROR && fchmod(fd, mode & 07777) != 0) rc = ErrorFromErrno(errno, target);
  if (rc == NO_ERROR && fsync(fd) != 0) rc = errno == EIO ? ERROR_WRITE_FAULT : ErrorFromErrno(errno, target);
  if (close(fd) != 0 && rc == NO_ERROR) rc = ErrorFromErrno(errno, target);
  if (rc == NO_ERROR && rename(temp.c_str(), target.c_str()) != 0) rc = ErrorFromErrno(errno, target);
  if (rc != NO_ERROR) {
    unlink(temp.c_str());
    return rc;
  }
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return NO_ERROR;
}

}  // namespace pm
