#include "companion_loader.h"

#include <map>
#include <mutex>

#include "pmdos.h"
#include "pmwin.h"

namespace {

// Modules loaded, by path, kept for the process's life.
struct LoadedLibraries {
  std::mutex mutex;
  std::map<std::string, HMODULE> modules;
};

LoadedLibraries& loaded() {
  static LoadedLibraries* libraries = new LoadedLibraries;
  return *libraries;
}

void SayMissing(HWND owner, const std::string& text) {
  WinMessageBox(HWND_DESKTOP, owner ? owner : HWND_DESKTOP, text.c_str(), "", 0, MB_OK | MB_ERROR);
}

// The module at `path`, loaded at its first use; 0 with what failed in `why`.
HMODULE LoadCompanion(const std::string& path, std::string& why) {
  LoadedLibraries& libraries = loaded();
  std::lock_guard<std::mutex> lock(libraries.mutex);
  auto it = libraries.modules.find(path);
  if (it != libraries.modules.end()) return it->second;
  char failed[256] = "";
  HMODULE module = NULLHANDLE;
  if (DosLoadModule(failed, sizeof failed, path.c_str(), &module) != NO_ERROR) {
    why = failed;
    return NULLHANDLE;
  }
  libraries.modules[path] = module;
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

PFN QueryCompanionEntryIn(const std::string& directory, Companion library, ULONG number, HWND owner) {
  const std::string path = directory + "/" + CompanionFile(library);
  std::string why;
  HMODULE module = LoadCompanion(path, why);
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
