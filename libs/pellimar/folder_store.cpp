#include "folder_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pmdos.h"
#include "text.h"

namespace pellimar {

namespace fs = std::filesystem;

namespace {

bool WriteWhole(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

std::string Why(const std::string& path) { return path + ": " + std::strerror(errno); }

}  // namespace

bool ReadFolder(const std::string& booksDir, const std::string& name, Folder& folder, std::string& error) {
  const std::string dir = booksDir + "/" + name;
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "The bookmark folder " + dir + " is not there any more.";
    return false;
  }
  const std::string path = dir + "/" + kFolderFile;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::string bytes;
  if (fd < 0) {
    if (errno != ENOENT) {
      error = "The bookmark folder file " + Why(path);
      return false;
    }
  } else {
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) != 0) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = "The bookmark folder file " + Why(path);
        close(fd);
        return false;
      }
      bytes.append(buffer, size_t(n));
    }
    close(fd);
  }
  folder = ParseFolder(bytes);
  folder.dir = name;
  if (folder.title.empty()) folder.title = name;
  return true;
}

std::vector<Folder> ListFolders(const std::string& booksDir) {
  std::vector<Folder> folders;
  std::error_code ec;
  for (fs::directory_iterator it(booksDir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_directory(typeError)) continue;
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    Folder folder;
    std::string error;
    if (!ReadFolder(booksDir, name, folder, error)) {
      folder = Folder{};  // shown by name: the user can still see and remove it
      folder.dir = folder.title = name;
    }
    folders.push_back(std::move(folder));
  }
  std::sort(folders.begin(), folders.end(), [](const Folder& a, const Folder& b) {
    std::string la = LowerCaseCopy(a.title), lb = LowerCaseCopy(b.title);
    return la != lb ? la < lb : a.dir < b.dir;
  });
  return folders;
}

FolderLock::FolderLock(const std::string& folderPath) {
  fd_ = open((folderPath + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ >= 0) flock(fd_, LOCK_EX);
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) close(fd_);
}

bool AppendBookmark(const std::string& folderPath, const Bookmark& b, std::string& error) {
  const std::string path = folderPath + "/" + kFolderFile;
  struct stat st;
  if (stat(folderPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "The bookmark folder " + folderPath + " is not there any more.";
    return false;
  }
  FolderLock lock(folderPath);
  int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "The bookmark could not be written to " + Why(path);
    return false;
  }
  std::string line;
  off_t size = lseek(fd, 0, SEEK_END);
  char last = '\n';
  if (size == 0) {
    line = "T\t" + EscapeField(fs::path(folderPath).filename().string()) + "\n";
  } else if (size > 0 && pread(fd, &last, 1, size - 1) == 1 && last != '\n') {
    line = "\n";  // a line a crash cut short stays a line of its own
  }
  line += "B\t" + EscapeField(b.title) + "\t" + EscapeField(b.url) + "\t" + EscapeField(b.date) + "\t" +
          EscapeField(b.time) + "\n";
  bool written = WriteWhole(fd, line) && fsync(fd) == 0;
  if (!written) error = "The bookmark could not be written to " + Why(path);
  close(fd);
  return written;
}

bool ReplaceFileWith(const std::string& path, const std::string& bytes, std::string& error) {
  // The new content goes to a scratch file first (mode 0600); DosCopy then replaces
  // the file with it in one rename, keeping the old file's mode.
  std::string scratch = (fs::temp_directory_path() / "lumivane-write.XXXXXX").string();
  int fd = mkostemp(scratch.data(), O_CLOEXEC);
  if (fd < 0) {
    error = path + " could not be written: " + Why(scratch);
    return false;
  }
  bool written = WriteWhole(fd, bytes);
  close(fd);
  if (!written) {
    error = path + " could not be written: " + Why(scratch);
    unlink(scratch.c_str());
    return false;
  }
  APIRET rc = DosCopy(scratch.c_str(), path.c_str(), DCPY_EXISTING);
  unlink(scratch.c_str());
  if (rc != NO_ERROR) {
    error = path + " could not be written (error " + std::to_string(rc) + ").";
    return false;
  }
  return true;
}

bool RewriteFolder(const std::string& folderPath, const Folder& folder, std::string& error) {
  return ReplaceFileWith(folderPath + "/" + kFolderFile, FormatFolder(folder), error);
}

bool InitFolder(const std::string& folderPath, const std::string& title, std::string& error) {
  struct stat st;
  if (stat(folderPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "The bookmark folder " + folderPath + " is not there.";
    return false;
  }
  FolderLock lock(folderPath);
  Folder folder;
  folder.title = title;
  return RewriteFolder(folderPath, folder, error);
}

std::string CreateFolder(const std::string& booksDir, const std::string& title, std::string& error) {
  std::string base;
  for (char c : title) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (keep && base.size() < 24) base += c;
  }
  if (base.empty()) base = "folder";
  for (int n = 0; n < 1000; ++n) {
    std::string name = n == 0 ? base : base + "." + std::to_string(n);
    std::string path = booksDir + "/" + name;
    if (mkdir(path.c_str(), 0755) == 0) {
      if (!InitFolder(path, title, error)) {
        rmdir(path.c_str());
        return "";
      }
      return name;
    }
    if (errno != EEXIST) break;
  }
  error = "A bookmark folder could not be made in " + Why(booksDir);
  return "";
}

bool DeleteFolder(const std::string& booksDir, const std::string& name, std::string& error) {
  std::error_code ec;
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    error = "There is no bookmark folder " + name + ".";
    return false;
  }
  fs::remove_all(fs::path(booksDir) / name, ec);
  if (ec) {
    error = "The bookmark folder " + booksDir + "/" + name + " could not be removed: " + ec.message();
    return false;
  }
  return true;
}

}  // namespace pellimar
