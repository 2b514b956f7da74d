#include "nicknames.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "folder_store.h"
#include "library_messages.h"
#include "pmdos.h"
#include "text.h"

namespace pellimar {

namespace {

// Serialises the read-change-write of the nickname file.
class NicknameLock {
 public:
  explicit NicknameLock(const std::string& logDir)
      : fd_(open((logDir + "/.nicknames.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~NicknameLock() {
    if (fd_ >= 0) close(fd_);
  }
  NicknameLock(const NicknameLock&) = delete;
  NicknameLock& operator=(const NicknameLock&) = delete;

 private:
  int fd_;
};

}  // namespace

bool ReadNicknames(const std::string& logDir, NicknameFile& file, std::string& error) {
  const std::string path = logDir + "/" + kNicknameFile;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    file = NicknameFile{};
    if (errno == ENOENT) return true;
    error = "The nicknames could not be read from " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string bytes;
  char buffer[65536];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "The nicknames could not be read from " + path + ": " + std::strerror(errno);
      close(fd);
      return false;
    }
    bytes.append(buffer, size_t(n));
  }
  close(fd);
  file = ParseNicknames(bytes);
  return true;
}

bool WriteNicknames(const std::string& logDir, const NicknameFile& file, std::string& error) {
  const std::string path = logDir + "/" + kNicknameFile;
  if (!ReplaceFileWith(path, FormatNicknames(file), error)) return false;
  chmod(path.c_str(), 0600);  // a file an older version made readable by all
  return true;
}

Nickname* FindNickname(NicknameFile& file, const std::string& name) {
  for (Nickname& n : file.nicknames)
    if (EqualNoCase(n.name, name)) return &n;
  return nullptr;
}

bool StoreNickname(const std::string& logDir, const Nickname& nickname, std::string& error) {
  if (!ValidNickname(nickname.name)) {
    error = "A nickname is one word of at most 40 characters, without blanks.";
    return false;
  }
  NicknameLock lock(logDir);
  NicknameFile file;
  if (!ReadNicknames(logDir, file, error)) return false;
  if (Nickname* old = FindNickname(file, nickname.name))
    *old = nickname;
  else
    file.nicknames.push_back(nickname);
  return WriteNicknames(logDir, file, error);
}

bool RemoveNickname(const std::string& logDir, const std::string& name, std::string& error) {
  NicknameLock lock(logDir);
  NicknameFile file;
  if (!ReadNicknames(logDir, file, error)) return false;
  for (auto it = file.nicknames.begin(); it != file.nicknames.end(); ++it) {
    if (EqualNoCase(it->name, name)) {
      file.nicknames.erase(it);
      return WriteNicknames(logDir, file, error);
    }
  }
  return true;
}

}  // namespace pellimar
