// Modules: dlopen and dlsym of a file path. Entry numbers are looked up through the
// exported name "PmOrdinal_<n>", which the companion libraries export.
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "pmdos.h"

namespace {

struct Module {
  void* handle;
  ULONG uses;
};

struct ModuleTable {
  std::mutex mutex;
  std::map<HMODULE, Module> byHandle;
  HMODULE next = 0x4D000001u;
};

ModuleTable& table() {
  static ModuleTable* t = new ModuleTable;
  return *t;
}

}  // namespace

// On failure pszObjName receives the name of the object that could not be loaded
// (the module itself or a library it needs), cut to the buffer.
APIRET DosLoadModule(PSZ pszObjName, ULONG cbObjName, PCSZ pszModName, PHMODULE phmod) {
  if (!pszModName || !*pszModName || !phmod) return ERROR_INVALID_PARAMETER;
  // Not under the table's lock: the module's constructors may load modules too.
  void* handle = dlopen(pszModName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    std::string failing = pszModName;
    if (why) {
      std::string text(why);
      size_t colon = text.find(':');
      if (colon != std::string::npos && colon > 0) failing = text.substr(0, colon);
    }
    if (pszObjName && cbObjName > 0) {
      size_t n = std::min<size_t>(failing.size(), cbObjName - 1);
      std::memcpy(pszObjName, failing.data(), n);
      pszObjName[n] = '\0';
    }
    return ERROR_MOD_NOT_FOUND;
  }
  std::lock_guard<std::mutex> lock(table().mutex);
  for (auto& entry : table().byHandle) {
    if (entry.second.handle == handle) {
      // dlopen counted this load too; DosFreeModule gives each one back.
      entry.second.uses++;
      *phmod = entry.first;
      return NO_ERROR;
    }
  }
  HMODULE hmod = table().next++;
  table().byHandle[hmod] = Module{handle, 1};
  *phmod = hmod;
  return NO_ERROR;
}

// A nonzero ordinal is looked up as "PmOrdinal_<ordinal>"; otherwise by name.
APIRET DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn) {
  if (!ppfn) return ERROR_INVALID_PARAMETER;
  void* handle;
  {
    std::lock_guard<std::mutex> lock(table().mutex);
    auto it = table().byHandle.find(hmod);
    if (it == table().byHandle.end()) return ERROR_INVALID_HANDLE;
    handle = it->second.handle;
  }
  std::string symbol = ordinal != 0 ? "PmOrdinal_" + std::to_string(ordinal) : (pszName ? pszName : "");
  if (symbol.empty()) return ERROR_INVALID_PARAMETER;
  void* address = dlsym(handle, symbol.c_str());
  if (!address) return ERROR_PROC_NOT_FOUND;
  *ppfn = reinterpret_cast<PFN>(address);
  return NO_ERROR;
}

APIRET DosFreeModule(HMODULE hmod) {
  std::lock_guard<std::mutex> lock(table().mutex);
  auto it = table().byHandle.find(hmod);
  if (it == table().byHandle.end()) return ERROR_INVALID_HANDLE;
  dlclose(it->second.handle);
  if (--it->second.uses == 0) table().byHandle.erase(it);
  return NO_ERROR;
}
