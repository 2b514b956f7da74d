// Bookmark folders on disk. A folder is a directory under the books directory that
// holds the file "bookmarks.txt" (format below) and, once it has been given one, its
// icon "icon.ico" or "icon.png".
//
// bookmarks.txt, one record per line (LF; a CR before it is ignored), fields
// separated by TAB:
//   T <title of the folder>
//   B <title> <URL> <date> <time>
// Fields are escaped so that any bytes survive: "\\" for a backslash, "\t", "\n",
// "\r", and "\xHH" for the other bytes below 0x20 and 0x7F. Dates are YYYY/MM/DD or
// MM/DD, times hh:mmam, as the program hands them over. A line of another form (a
// damaged one) is shown nowhere but written back unchanged, so nothing stored is
// lost by an edit.
//
// Writing is crash-safe: a new bookmark is appended as one whole line (a line left
// cut short by a crash is ended first); every other change writes the whole file
// beside the old one and renames it over it (DosCopy with DCPY_EXISTING), so a
// killed edit leaves the old content or the new, never a mix. A lock file
// (".lock", flock) serialises the writers of one folder, also across processes.
#pragma once

#include <string>
#include <vector>

namespace pellimar {

struct Bookmark {
  std::string title, url, date, time;
};

struct Folder {
  std::string dir;    // the folder's directory name in the books directory
  std::string title;  // its title ("" in the file: the directory name)
  std::vector<Bookmark> bookmarks;
  std::vector<std::string> otherLines;  // damaged lines, kept as they were
};

inline constexpr char kFolderFile[] = "bookmarks.txt";

std::string EscapeField(const std::string& text);
// A kept line of another form as it is written back, so it reads back the same.
std::string KeptLine(const std::string& line);
std::string UnescapeField(const std::string& field);
// The lines of a file's bytes that are not empty, each without its LF and a CR
// before it, in file order.
std::vector<std::string> NonEmptyLines(const std::string& bytes);
// The tab-separated fields of a line, as they stand (not unescaped).
std::vector<std::string> SplitTabs(const std::string& line);

// Parses the bytes of bookmarks.txt; survives any bytes.
Folder ParseFolder(const std::string& bytes);
// The bytes of bookmarks.txt for a folder.
std::string FormatFolder(const Folder& folder);

// Reads the folder `name` in `booksDir`. false (with `error` set) when its
// directory or file cannot be read; a directory without bookmarks.txt is a folder
// without bookmarks.
bool ReadFolder(const std::string& booksDir, const std::string& name, Folder& folder, std::string& error);
// The folders of the books directory, sorted by title without regard to case.
std::vector<Folder> ListFolders(const std::string& booksDir);

// Appends one bookmark. false with `error` when it could not be written.
bool AppendBookmark(const std::string& folderPath, const Bookmark& bookmark, std::string& error);
// Writes a file whole, crash-safely: the old content or the new, never a mix. A
// new file is readable by its owner only.
bool ReplaceFileWith(const std::string& path, const std::string& bytes, std::string& error);
// Writes the folder file whole, crash-safely.
bool RewriteFolder(const std::string& folderPath, const Folder& folder, std::string& error);
// Reads, changes and rewrites a folder under its lock. `change` returns false to
// leave the file alone.
template <typename Change>
bool EditFolder(const std::string& booksDir, const std::string& name, Change change, std::string& error);

// Makes the existing directory `folderPath` a folder titled `title` (a folder file
// with the title line only).
bool InitFolder(const std::string& folderPath, const std::string& title, std::string& error);
// Creates a new folder for `title` in booksDir: its directory name is made of the
// title's letters and digits, made unique. Returns the name, "" on failure.
std::string CreateFolder(const std::string& booksDir, const std::string& title, std::string& error);
// Removes a folder's directory with its files.
bool DeleteFolder(const std::string& booksDir, const std::string& name, std::string& error);

// Holds a folder's writer lock for its life.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folderPath);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

template <typename Change>
bool EditFolder(const std::string& booksDir, const std::string& name, Change change, std::string& error) {
  const std::string path = booksDir + "/" + name;
  FolderLock lock(path);
  Folder folder;
  if (!ReadFolder(booksDir, name, folder, error)) return false;
  if (!change(folder)) return true;
  return RewriteFolder(path, folder, error);
}

}  // namespace pellimar
