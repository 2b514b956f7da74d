#include "companion_loader.h"

#include <map>
#include <mutex>

#include "pmdos.h"
#include "pmwin.h"
#include "program_paths.h"

namespace {

struct LoadedLibraries {
  std::mutex mutex;
  std::string directory;  // empty: the program directory
  std::map<Companion, HMODULE> modules;
};

LoadedLibraries& loaded() {
  static LoadedLibraries* libraries = new LoadedLibraries;
  return *libraries;
}

void SayMissing(HWND owner, const std::string& text) {
  WinMessageBox(HWND_DESKTOP, owner ? owner : HWND_DESKTOP, text.c_str(), "", 0, MB_OK | MB_ERROR);
}

// The module of a library, loaded at its first use; 0 with the reason in `why`.
HMODULE LoadCompanion(Companion library, std::string& path, std::string& why) {
  LoadedLibraries& libraries = loaded();
  std::lock_guard<std::mutex> lock(libraries.mutex);
  path = (libraries.directory.empty() ? std::string(ProgramDir) : libraries.directory) + "/" + CompanionFile(library);
  auto it = libraries.modules.find(library);
  if (it != libraries.modules.end()) return it->second;
  char failed[256] = "";
  HMODULE module = NULLHANDLE;
  if (DosLoadModule(failed, sizeof failed, path.c_str(), &module) != NO_ERROR) {
    why = failed;
    return NULLHANDLE;
  }
  libraries.modules[library] = module;
  return module;
}

}  // namespace

const char* CompanionName(Companion library) {
  switch (library) {
    case Companion::Pellimar: return "PELLIMAR";
    case Companion::Tavrile: return "TAVRILE";
    case Companion::Sorbin: return "SORBIN";
    case Companion::Doventa: return "DOVENTA";
  }
  return "";
}

const char* CompanionFile(Companion library) {
  switch (library) {
    case Companion::Pellimar: return "pellimar.so";
    case Companion::Tavrile: return "tavrile.so";
    case Companion::Sorbin: return "sorbin.so";
    case Companion::Doventa: return "doventa.so";
  }
  return "";
}

void SetCompanionDirectory(const std::string& directory) {
  std::lock_guard<std::mutex> lock(loaded().mutex);
  loaded().directory = directory;
}

PFN QueryCompanionEntry(Companion library, ULONG number, HWND owner) {
  std::string path, why;
  HMODULE module = LoadCompanion(library, path, why);
  if (!module) {
    std::string text = std::string("Lumivane could not load the library ") + CompanionName(library) + " (" + path + ").";
    if (!why.empty() && why != path) text += "  It needs " + why + ", which could not be loaded.";
    SayMissing(owner, text);
    return nullptr;
  }
  PFN function = nullptr;
  if (DosQueryProcAddr(module, number, nullptr, &function) != NO_ERROR || !function) {
    SayMissing(owner, std::string("The library ") + CompanionName(library) + " (" + path + ") has no entry " +
                          std::to_string(number) + ".");
    return nullptr;
  }
  return function;
}
