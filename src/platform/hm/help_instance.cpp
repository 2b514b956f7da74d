// Help instances: windows of the layer that load a help library and a help table,
// answer HM_ messages by showing panels in the help window, and give help for the
// items of the application windows associated with them (WM_HELP).
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "help_library.h"
#include "help_tables.h"
#include "help_window.h"
#include "pmhelp.h"
#include "pmwin.h"
#include "win_internal.h"
#include "window_internal.h"

namespace hm {
namespace {

constexpr char kClassName[] = "PmHelpInstance";

struct Instance {
  HWND hwnd = 0;
  HelpLibrary library;
  HelpTableCopy table;
  QString title;
  bool showPanelIds = false;
  std::vector<HWND> associated;
  std::unique_ptr<HelpWindow> window;  // made when first shown
};

struct State {
  std::recursive_mutex mutex;
  std::map<HWND, std::unique_ptr<Instance>> instances;
  std::map<HWND, HWND> associations;  // application window -> instance
  std::map<HWND, PFNWP> hooked;  // application windows whose WM_HELP we see first
};

State& S() {
  static State state;
  return state;
}

Instance* FindInstance(HWND hwnd) {
  auto it = S().instances.find(hwnd);
  return it == S().instances.end() ? nullptr : it->second.get();
}

std::string ProgramDirectory() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n <= 0) return std::string();
  std::string exe(path, static_cast<size_t>(n));
  return exe.substr(0, exe.rfind('/'));
}

// The places a bare library name is looked for: the current directory, the HELP
// path, the program's directory.
std::vector<std::string> Candidates(const std::string& name) {
  if (name.find('/') != std::string::npos) return {name};
  std::vector<std::string> result{name};
  if (const char* help = std::getenv("HELP")) {
    std::string dirs = help;
    size_t start = 0;
    while (start <= dirs.size()) {
      size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      if (end > start) result.push_back(dirs.substr(start, end - start) + "/" + name);
      start = end + 1;
    }
  }
  std::string programDir = ProgramDirectory();
  if (!programDir.empty()) result.push_back(programDir + "/" + name);
  return result;
}

// Loads the first library of a blank-separated list that loads; the error tells a
// missing file from a broken one.
bool LoadLibraries(const char* names, HelpLibrary* library, ULONG* error) {
  *error = HMERR_OPEN_LIB_FILE;
  std::string list = names ? names : "";
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(' ', start);
    if (end == std::string::npos) end = list.size();
    std::string name = list.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    for (const std::string& path : Candidates(name)) {
      if (access(path.c_str(), F_OK) != 0) continue;
      std::string why;
      if (LoadHelpLibrary(path, library, &why)) return true;
      *error = access(path.c_str(), R_OK) == 0 ? HMERR_READ_LIB_FILE : HMERR_OPEN_LIB_FILE;
      break;  // a file that is there but does not load ends the search for this name
    }
  }
  return false;
}

bool IsResourceId(const HELPTABLE* table, ULONG* id) {
  uintptr_t value = reinterpret_cast<uintptr_t>(table);
  if ((value & ~uintptr_t{0xFFFF}) != uintptr_t{0xFFFF0000u}) return false;
  *id = static_cast<ULONG>(value & 0xFFFF);
  return true;
}

void ReportError(Instance& instance, ULONG code) {
  HWND app = instance.associated.empty() ? 0 : instance.associated.front();
  if (app) WinSendMsg(app, HM_ERROR, MPFROMLONG(code), MPVOID);
}

HelpWindow& WindowOf(Instance& instance) {
  // Made when first needed, and again when it went with an owner that was destroyed.
  if (!instance.window || !instance.window->Alive()) {
    instance.window = std::make_unique<HelpWindow>(instance.library, instance.title, instance.showPanelIds);
    if (!instance.associated.empty()) {
      if (QWidget* owner = PmWidgetFromHwnd(instance.associated.front())) instance.window->SetOwner(owner);
    }
  }
  return *instance.window;
}

ULONG DisplayPanel(Instance& instance, ULONG panel) {
  if (!instance.library.Find(panel)) {
    ReportError(instance, HMERR_RES_NOT_FOUND);
    return HMERR_RES_NOT_FOUND;
  }
  WindowOf(instance).ShowPanel(panel);
  return 0;
}

MRESULT EXPENTRY HelpInstanceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  std::lock_guard<std::recursive_mutex> lock(S().mutex);
  Instance* instance = FindInstance(hwnd);
  if (!instance) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case HM_DISPLAY_HELP:
      if (LONGFROMMP(mp2) != HM_RESOURCEID) {
        PM_UNSUPPORTED("HM_DISPLAY_HELP by panel name");
        ReportError(*instance, HMERR_PANELNAME_NOT_SUPPORTED);
        return MRFROMLONG(HMERR_PANELNAME_NOT_SUPPORTED);
      }
      return MRFROMLONG(DisplayPanel(*instance, SHORT1FROMMP(mp1)));
    case HM_HELP_CONTENTS:
      WindowOf(*instance).ShowContents();
      return 0;
    case HM_DISMISS_WINDOW:
      if (instance->window) instance->window->Dismiss();
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// Sits in front of an associated window's procedure: WM_HELP that reaches it shows
// the panel the help table gives for the item.
MRESULT EXPENTRY HelpHookProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PFNWP previous = nullptr;
  HWND helpInstance = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    auto hooked = S().hooked.find(hwnd);
    if (hooked != S().hooked.end()) previous = hooked->second;
    auto assoc = S().associations.find(hwnd);
    if (assoc != S().associations.end()) helpInstance = assoc->second;
    if (msg == WM_HELP && helpInstance) {
      if (Instance* instance = FindInstance(helpInstance)) {
        USHORT panel = PanelForItem(instance->table, WinQueryWindowUShort(hwnd, QWS_ID), SHORT1FROMMP(mp1));
        if (panel) {
          DisplayPanel(*instance, panel);
        } else {
          ReportError(*instance, HMERR_HELPITEM_NOT_FOUND);
        }
        return 0;
      }
    }
  }
  MRESULT result = previous ? previous(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (msg == WM_DESTROY) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    if (Instance* instance = FindInstance(helpInstance)) {
      auto& list = instance->associated;
      list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
    }
    S().associations.erase(hwnd);
    S().hooked.erase(hwnd);
  }
  return result;
}

void Unassociate(HWND app) {
  auto assoc = S().associations.find(app);
  if (assoc == S().associations.end()) return;
  if (Instance* instance = FindInstance(assoc->second)) {
    auto& list = instance->associated;
    list.erase(std::remove(list.begin(), list.end(), app), list.end());
  }
  S().associations.erase(assoc);
}

}  // namespace
}  // namespace hm

HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinit) {
  using namespace hm;
  if (!phinit) return 0;
  phinit->ulReturnCode = 0;
  if (!hab || (phinit->cb != HELPINIT_SIZE_32 && phinit->cb != sizeof(HELPINIT))) {
    phinit->ulReturnCode = HMERR_INVALID_INIT_STRUCTURE;
    return 0;
  }
  auto instance = std::make_unique<Instance>();
  ULONG error = 0;
  ULONG tableId = 0;
  if (IsResourceId(phinit->phtHelpTable, &tableId)) {
    if (!FindRegisteredHelpTable(phinit->hmodHelpTableModule, tableId, &instance->table)) {
      phinit->ulReturnCode = HMERR_LOAD_HELP_TABLE;
      return 0;
    }
  } else if (!CopyHelpTable(phinit->phtHelpTable, &instance->table, &error)) {
    phinit->ulReturnCode = error;
    return 0;
  }
  if (!LoadLibraries(phinit->pszHelpLibraryName, &instance->library, &error)) {
    phinit->ulReturnCode = error;
    return 0;
  }
  instance->title = phinit->pszHelpWindowTitle ? PmTextToQString(phinit->pszHelpWindowTitle) : QString();
  instance->showPanelIds = phinit->fShowPanelId == CMIC_SHOW_PANEL_ID;

  // Windows and their widgets belong to the main thread: the instance is made there.
  HWND hwnd = 0;
  PmRunOnMainThread([&] {
    WinRegisterClass(hab, kClassName, HelpInstanceProc, 0, 0);
    hwnd = WinCreateWindow(HWND_OBJECT, kClassName, phinit->pszHelpWindowTitle, 0, 0, 0, 0, 0, 0, HWND_BOTTOM, 0,
                           nullptr, nullptr);
    if (!hwnd) return;
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    instance->hwnd = hwnd;
    S().instances[hwnd] = std::move(instance);
  });
  if (!hwnd) phinit->ulReturnCode = HMERR_HELP_INSTANCE_UNDEFINE;
  return hwnd;
}

BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
  using namespace hm;
  bool done = false;
  PmRunOnMainThread([&] {
    if (!hwndApp || !WinIsWindow(0, hwndApp)) return;
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    if (!hwndHelpInstance) {
      Unassociate(hwndApp);
      done = true;
      return;
    }
    Instance* instance = FindInstance(hwndHelpInstance);
    if (!instance) return;
    Unassociate(hwndApp);
    S().associations[hwndApp] = hwndHelpInstance;
    instance->associated.push_back(hwndApp);
    if (!S().hooked.count(hwndApp)) {
      // The hook stays until the window is destroyed, so that a subclass installed
      // after it keeps a valid chain.
      S().hooked[hwndApp] = nullptr;
      S().hooked[hwndApp] = WinSubclassWindow(hwndApp, HelpHookProc);
    }
    if (instance->window) {
      if (QWidget* owner = PmWidgetFromHwnd(hwndApp)) instance->window->SetOwner(owner);
    }
    done = true;
  });
  return done ? TRUE : FALSE;
}

BOOL WinDestroyHelpInstance(HWND hwndHelpInstance) {
  using namespace hm;
  bool destroyed = false;
  PmRunOnMainThread([&] {
    std::unique_ptr<Instance> instance;
    {
      std::lock_guard<std::recursive_mutex> lock(S().mutex);
      auto it = S().instances.find(hwndHelpInstance);
      if (it == S().instances.end()) return;
      for (HWND app : it->second->associated) S().associations.erase(app);
      instance = std::move(it->second);
      S().instances.erase(it);
    }
    instance.reset();
    WinDestroyWindow(hwndHelpInstance);
    destroyed = true;
  });
  return destroyed ? TRUE : FALSE;
}

HWND WinQueryHelpInstance(HWND hwndApp) {
  using namespace hm;
  HWND found = 0;
  PmRunOnMainThread([&] {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    // The window itself, then its owners and parents.
    for (HWND hwnd = hwndApp; hwnd && hwnd != HWND_DESKTOP && hwnd != HWND_OBJECT && WinIsWindow(0, hwnd);) {
      auto it = S().associations.find(hwnd);
      if (it != S().associations.end()) {
        found = it->second;
        return;
      }
      HWND owner = WinQueryWindow(hwnd, QW_OWNER);
      hwnd = owner ? owner : WinQueryWindow(hwnd, QW_PARENT);
    }
  });
  return found;
}

LONG PmHelpQueryShown(HWND hwndHelpInstance) {
  using namespace hm;
  LONG shown = kNothingShown;
  PmRunOnMainThread([&] {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    Instance* instance = FindInstance(hwndHelpInstance);
    if (instance && instance->window) shown = instance->window->Shown();
  });
  return shown;
}

BOOL PmHelpFollowLink(HWND hwndHelpInstance, ULONG ulIndex) {
  using namespace hm;
  bool followed = false;
  PmRunOnMainThread([&] {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    Instance* instance = FindInstance(hwndHelpInstance);
    if (instance && instance->window) followed = instance->window->FollowLink(ulIndex);
  });
  return followed ? TRUE : FALSE;
}

BOOL PmHelpSaveWindowImage(HWND hwndHelpInstance, PCSZ pszPngPath) {
  using namespace hm;
  bool saved = false;
  if (!pszPngPath) return FALSE;
  PmRunOnMainThread([&] {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    Instance* instance = FindInstance(hwndHelpInstance);
    if (instance && instance->window) saved = instance->window->SaveImage(QString::fromLocal8Bit(pszPngPath));
  });
  return saved ? TRUE : FALSE;
}
