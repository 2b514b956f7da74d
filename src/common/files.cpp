#include "files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "pmdos.h"
#include "text.h"

namespace {

// Size of the buffers that hold a program path joined from a directory or found
// along PATH; a longer path is not looked for.
constexpr size_t kProgramPathBuffer = 200;

// A normal file of exactly this name: the search must find it (no directory, no
// hidden file) under the very same name, since the search ignores case.
bool NormalFileExists(const char* path) {
  HDIR dir = HDIR_SYSTEM;
  FILEFINDBUF3 found;
  ULONG count = 1;
  APIRET rc = DosFindFirst(path, &dir, FILE_NORMAL, &found, sizeof found, &count, FIL_STANDARD);
  if (rc != NO_ERROR || count == 0) return false;
  DosFindClose(dir);
  const char* slash = std::strrchr(path, '/');
  const char* base = slash ? slash + 1 : path;
  return std::strcmp(found.achName, base) == 0;
}

}  // namespace

ULONG FileReadable(const char* path) {
  FILE* file = std::fopen(path, "r");
  if (!file) return 0;
  struct stat info;
  bool regular = fstat(fileno(file), &info) == 0 && !S_ISDIR(info.st_mode);
  std::fclose(file);
  return regular ? 1 : 0;
}

ULONG ChangeToDirectory(const char* path) {
  const char* rest = path;
  char drive = path[0];
  if (((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')) && path[1] == ':') {
    rest = path + 2;
    if (*rest == '\0') return 1;  // "X:" alone names the current directory of the drive
  }
  return chdir(rest) == 0 ? 1 : 0;
}

ULONG FindProgramFile(char* result, const char* command, const char* directory) {
  size_t commandLength = std::strlen(command);
  std::unique_ptr<char[]> name(new (std::nothrow) char[commandLength + 2]);
  if (!name) return 0;
  GetWord(command, name.get(), 1);
  if (name[0] == '\0') return 0;

  if (std::strchr(name.get(), '/') && NormalFileExists(name.get())) {
    std::strcpy(result, name.get());
    return 1;
  }

  char joined[kProgramPathBuffer];
  int needed = std::snprintf(joined, sizeof joined, "%s/%s", directory, name.get());
  if (needed > 0 && static_cast<size_t>(needed) < sizeof joined && NormalFileExists(joined)) {
    std::strcpy(result, joined);
    return 1;
  }

  char found[kProgramPathBuffer];
  if (DosSearchPath(SEARCH_ENVIRONMENT, "PATH", name.get(), reinterpret_cast<PBYTE>(found), sizeof found) ==
      NO_ERROR) {
    std::strcpy(result, found);
    return 1;
  }
  return 0;
}

void DeleteMatchingFiles(const char* directory, const char* pattern, ULONG attributes, bool force) {
  std::string search = std::string(directory) + "/" + pattern;
  HDIR dir = HDIR_CREATE;
  FILEFINDBUF3 found;
  ULONG count = 1;
  if (DosFindFirst(search.c_str(), &dir, attributes, &found, sizeof found, &count, FIL_STANDARD) != NO_ERROR) return;
  do {
    std::string path = std::string(directory) + "/" + found.achName;
    if (DosDelete(path.c_str()) != NO_ERROR && force) DosForceDelete(path.c_str());
    count = 1;
  } while (DosFindNext(dir, &found, sizeof found, &count) == NO_ERROR && count > 0);
  DosFindClose(dir);
}

size_t ReadLinePiece(FILE* file, char* buffer, size_t size) {
  if (size == 0) return 0;
  size_t length = 0;
  flockfile(file);
  while (length + 1 < size) {
    int c = getc_unlocked(file);
    if (c == EOF) break;
    buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  funlockfile(file);
  buffer[length] = '\0';
  return length;
}

FILE* OpenToAppendLine(const char* path) {
  FILE* file = std::fopen(path, "a+b");
  if (!file) return std::fopen(path, "ab");  // write-only: the last line cannot be looked at
  const char* lineEnd = "";
  if (std::fseek(file, -1, SEEK_END) == 0) {
    int last = std::fgetc(file);
    lineEnd = last == '\n' ? "" : last == '\r' ? "\n" : "\r\n";
  }
  // Between reading and writing a stream is positioned; appends go to the end anyway.
  if (std::fseek(file, 0, SEEK_END) != 0 || std::fputs(lineEnd, file) < 0) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}
