// The program's way to its companion libraries: from the program directory.
#include <mutex>

#include "companion_loader.h"
#include "program_paths.h"

namespace {

std::mutex directoryMutex;
std::string directoryOverride;  // empty: the program directory

}  // namespace

void SetCompanionDirectory(const std::string& directory) {
  std::lock_guard<std::mutex> lock(directoryMutex);
  directoryOverride = directory;
}

PFN QueryCompanionEntry(Companion library, ULONG number, HWND owner) {
  std::string directory;
  {
    std::lock_guard<std::mutex> lock(directoryMutex);
    directory = directoryOverride.empty() ? std::string(ProgramDir) : directoryOverride;
  }
  return QueryCompanionEntryIn(directory, library, number, owner);
}
