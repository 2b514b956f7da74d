// A stand-in PELLIMAR for the list window's tests: entry 25 writes what the
// request it is handed carries into "agent-request" in the program directory;
// entries 5 and 17 note the folder chosen and each bookmark added in "bookmarks"
// there.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "companion_entries.h"

namespace {

std::string Field(const char* text, size_t width) { return std::string(text, strnlen(text, width)); }

void Note(const std::string& dir, const std::string& line) {
  if (std::FILE* file = std::fopen((dir + "/bookmarks").c_str(), "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

}  // namespace

COMPANION_ENTRY(25, pellimar::CreateAgentFromList)
ULONG PmOrdinal_25(HWND, HWND, AgentRequest* request) {
  const std::string dir = Field(request->programDir, sizeof request->programDir);
  std::FILE* file = std::fopen((dir + "/agent-request").c_str(), "w");
  if (!file) return 0;
  std::fprintf(file, "agents=%s\ncache=%s\nhtm=%s\nzip=%s\nproxy=%s:%s %ld\nignore=%s\n",
               Field(request->agentDir, sizeof request->agentDir).c_str(),
               Field(request->cacheDir, sizeof request->cacheDir).c_str(),
               Field(request->likeHtm, sizeof request->likeHtm).c_str(),
               Field(request->likeZip, sizeof request->likeZip).c_str(),
               Field(request->proxyServer, sizeof request->proxyServer).c_str(),
               Field(request->proxyPort, sizeof request->proxyPort).c_str(), static_cast<long>(request->proxyEnabled),
               Field(request->proxyIgnore, sizeof request->proxyIgnore).c_str());
  std::fclose(file);
  return 1;
}

// The folder "chosen" in the program directory, or none (the user cancelled) while
// a file "cancel" is there.
COMPANION_ENTRY(5, pellimar::ChooseBookmarkFolder)
ULONG PmOrdinal_5(FolderRequest* request, const char* prompt) {
  const std::string dir = Field(request->programDir, sizeof request->programDir);
  Note(dir, std::string("choose: ") + prompt + " from " + Field(request->folderDir, sizeof request->folderDir));
  struct stat info;
  if (stat((dir + "/cancel").c_str(), &info) == 0) return 0;
  std::snprintf(request->folderDir, sizeof request->folderDir, "%s", dir.c_str());
  std::snprintf(request->folderName, sizeof request->folderName, "chosen");
  return 1;
}

// Refuses a page titled "Refused".
COMPANION_ENTRY(17, pellimar::AddBookmark)
ULONG PmOrdinal_17(HWND, const char* title, const char* url, const char* date, const char* time, const char* directory,
                   const char* folder) {
  Note(directory, std::string("add: ") + title + " | " + url + " | " + date + " | " + time + " to " + folder);
  return std::strcmp(title, "Refused") != 0;
}
