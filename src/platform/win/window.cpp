// Window classes, the window table, creation and destruction, window words,
// relations and texts.
#include <QApplication>
#include <QWidget>

#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unistd.h>
#include <unordered_map>

#include "gpi_internal.h"
#include "pmwidget.h"
#include "queue_internal.h"
#include "window_internal.h"

namespace {

std::map<std::string, std::unique_ptr<PmClass>>& classes() {
  static std::map<std::string, std::unique_ptr<PmClass>> m;
  return m;
}
std::unordered_map<HWND, std::unique_ptr<PmWindow>>& windows() {
  static std::unordered_map<HWND, std::unique_ptr<PmWindow>> m;
  return m;
}
std::vector<HWND>& topLevels() {
  static std::vector<HWND> v;
  return v;
}
std::vector<HWND>& objectWindows() {
  static std::vector<HWND> v;
  return v;
}

// Read by every thread that makes or looks at a handle.
std::atomic<ULONG> processTag{0};
// Filled at load time by the ipc family (PmIpcRegistration).
std::atomic<ULONG (*)()> claimProcessTag{nullptr};
ULONG nextIndex = 1;

HWND AllocateHwnd() {
  for (;;) {
    HWND h = (PmProcessTag() << PM_HWND_INDEX_BITS) | (nextIndex & ((1u << PM_HWND_INDEX_BITS) - 1));
    nextIndex = nextIndex + 1 >= (1u << PM_HWND_INDEX_BITS) ? 16 : nextIndex + 1;
    if ((h & ((1u << PM_HWND_INDEX_BITS) - 1)) < 16) continue;  // keep clear of the special handles
    if (!windows().count(h)) return h;
  }
}

}  // namespace

std::vector<HWND>* PmSiblingList(HWND parent) {
  if (parent == HWND_DESKTOP) return &topLevels();
  if (parent == HWND_OBJECT) return &objectWindows();
  PmWindow* p = PmWindowFromHwnd(parent);
  return p ? &p->children : nullptr;
}

namespace {

std::vector<HWND>* SiblingList(HWND parent) { return PmSiblingList(parent); }

void Unlink(PmWindow* w) {
  if (auto* list = SiblingList(w->parent)) std::erase(*list, w->hwnd);
}

void LinkBehind(PmWindow* w, HWND behind) {
  auto* list = SiblingList(w->parent);
  if (!list) return;
  if (behind == HWND_BOTTOM) {
    list->push_back(w->hwnd);
    return;
  }
  auto it = std::find(list->begin(), list->end(), behind);
  if (behind == HWND_TOP || it == list->end()) {
    list->insert(list->begin(), w->hwnd);
  } else {
    list->insert(it + 1, w->hwnd);
  }
}

PmForeignWindows* foreignWindows = nullptr;

// The widget that shows a window. Object windows, and windows under them, have
// none: nothing shows them.
void CreateWidgetFor(PmWindow* w) {
  HWND parent = w->parent;
  if (w->widget || !(parent == HWND_DESKTOP || (parent != HWND_OBJECT && PmWidgetFromHwnd(parent)))) return;
  QWidget* parentWidget = parent == HWND_DESKTOP ? nullptr : PmWidgetFromHwnd(parent);
  QWidget* widget = w->cls->createWidget ? w->cls->createWidget(w, parentWidget) : nullptr;
  if (!widget) widget = new PmWidget(w->hwnd, parentWidget);
  w->widget = widget;
  PmAttachWidget(w->hwnd, widget);
  PmSyncGeometry(w);
}

}  // namespace

void PmUnsupported(const char* what, const char* file, int line) {
  std::fprintf(stderr, "pm: unsupported call %s (%s:%d)\n", what, file, line);
  std::abort();
}

// ---- Handles and processes -----------------------------------------------------------

ULONG PmProcessTag() {
  // The ipc family's slot when it has one (no other running process uses it), else
  // a tag from the process id.
  static const ULONG claimed = [] {
    ULONG (*claim)() = claimProcessTag.load();
    ULONG tag = claim ? claim() : 0;
    return tag ? tag : 1 + static_cast<ULONG>(getpid()) % ((1u << (32 - PM_HWND_INDEX_BITS)) - 1);
  }();
  ULONG unset = 0;
  processTag.compare_exchange_strong(unset, claimed);
  return processTag.load();
}
PmIpcRegistration::PmIpcRegistration(ULONG (*claim)()) { claimProcessTag.store(claim); }
bool PmIsForeignHwnd(HWND hwnd) { return PmHwndTag(hwnd) != 0 && PmHwndTag(hwnd) != PmProcessTag(); }
void PmSetForeignWindows(PmForeignWindows* forwarder) { foreignWindows = forwarder; }
PmForeignWindows* PmForeign() {
  PmProcessTag();  // the ipc family installs the forwarder when it claims the tag
  return foreignWindows;
}

// ---- Classes ---------------------------------------------------------------------------

bool PmIsClassAtom(PCSZ name) {
  auto v = reinterpret_cast<uintptr_t>(name);
  return (v >> 16) == 0xFFFFu;
}

std::string PmClassKey(PCSZ name) {
  if (!name) return {};
  if (PmIsClassAtom(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name) & 0xFFFFu);
  return name;
}

PmControlRegistration::PmControlRegistration(PCSZ publicName, PFNWP proc,
                                             std::function<QWidget*(PmWindow*, QWidget*)> createWidget, ULONG style) {
  const std::string key = PmClassKey(publicName);
  auto cls = std::make_unique<PmClass>();
  cls->name = key;
  cls->proc = proc;
  cls->style = style;
  cls->cbWindowData = 8;  // the user word (QWL_USER) of every control
  cls->createWidget = std::move(createWidget);
  classes()[key] = std::move(cls);
}

const PmClass* PmFindClass(PCSZ name) {
  auto it = classes().find(PmClassKey(name));
  return it == classes().end() ? nullptr : it->second.get();
}

BOOL WinRegisterClass(HAB, PCSZ name, PFNWP proc, ULONG style, ULONG cbWindowData) {
  if (!name || PmIsClassAtom(name) || !*name) return FALSE;
  return PmOnMain([&]() -> BOOL {
    PmClass cls;
    cls.name = name;
    cls.proc = proc;
    cls.style = style;
    cls.cbWindowData = cbWindowData;
    // Registering again (as the toolbar does at each rebuild) replaces the entry;
    // live windows keep the class object they were made with.
    auto& slot = classes()[name];
    if (slot && slot->proc == proc && slot->style == style && slot->cbWindowData == cbWindowData) return TRUE;
    static std::vector<std::unique_ptr<PmClass>> retired;
    if (slot) retired.push_back(std::move(slot));
    slot = std::make_unique<PmClass>(std::move(cls));
    return TRUE;
  });
}

BOOL WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch) {
  return PmOnMain([&]() -> BOOL {
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w || !pch || cchMax <= 0) return FALSE;
    std::snprintf(pch, static_cast<size_t>(cchMax), "%s", w->cls->name.c_str());
    return TRUE;
  });
}

// ---- The table -------------------------------------------------------------------------

PmWindow* PmWindowFromHwnd(HWND hwnd) {
  auto it = windows().find(hwnd);
  return it == windows().end() || it->second->hwnd == 0 ? nullptr : it->second.get();
}

QWidget* PmWidgetFromHwnd(HWND hwnd) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  return w ? w->widget : nullptr;
}

std::vector<HWND> PmChildren(HWND hwnd) {
  if (hwnd == HWND_DESKTOP) return topLevels();
  if (hwnd == HWND_OBJECT) return objectWindows();
  PmWindow* w = PmWindowFromHwnd(hwnd);
  return w ? w->children : std::vector<HWND>{};
}

PmWindow* PmParentWindow(PmWindow* w) { return w ? PmWindowFromHwnd(w->parent) : nullptr; }

bool PmIsFrame(const PmWindow* w) { return w && w->cls && w->cls->name == PmClassKey(WC_FRAME); }

PmWindow* PmFrameOf(PmWindow* w) {
  while (w && !PmIsFrame(w)) w = PmParentWindow(w);
  return w;
}

PmWindow* PmTopLevelOf(PmWindow* w) {
  while (w && PmParentWindow(w)) w = PmParentWindow(w);
  return w;
}

LONG PmParentHeight(const PmWindow* w) {
  if (PmWindow* p = PmWindowFromHwnd(w->parent)) return p->cy;
  return PmDesktopHeight();
}

void PmSetModelText(PmWindow* w, const std::string& text) { w->text = text; }

// ---- Creation and destruction ------------------------------------------------------------

HWND PmCreateWindow(HWND parent, PCSZ clsName, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, HWND owner,
                    HWND behind, ULONG id, PVOID ctlData, PVOID presParams) {
  PmEnsureApplication();
  if (parent == 0) parent = HWND_OBJECT;
  if (parent != HWND_DESKTOP && parent != HWND_OBJECT && !PmWindowFromHwnd(parent)) return 0;
  const PmClass* cls = PmFindClass(clsName);
  if (!cls) return 0;
  if (owner != 0 && owner != HWND_DESKTOP && !PmWindowFromHwnd(owner)) owner = 0;
  if (owner == HWND_DESKTOP) owner = 0;

  auto holder = std::make_unique<PmWindow>();
  PmWindow* w = holder.get();
  w->hwnd = AllocateHwnd();
  w->cls = cls;
  w->proc = cls->proc;
  w->style = style | (cls->style & (CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_PARENTCLIP | CS_SAVEBITS | CS_SYNCPAINT));
  w->id = static_cast<USHORT>(id);
  w->parent = parent;
  w->owner = owner;
  w->text = text ? text : "";
  w->creator = PmCurrentWindowCreator();
  w->x = x;
  w->y = y;
  w->cx = cx;
  w->cy = cy;
  // Every window has at least a pointer-sized first word (QWL_USER).
  w->words.assign(std::max<size_t>(cls->cbWindowData, sizeof(void*)), 0);
  windows()[w->hwnd] = std::move(holder);
  PmMarkLive(w->hwnd, true);
  LinkBehind(w, behind == 0 ? HWND_TOP : behind);

  CreateWidgetFor(w);

  CREATESTRUCT cs{presParams, ctlData, id, behind, owner, cy, cx, y, x, style, text, clsName, parent};
  HWND hwnd = w->hwnd;
  if (presParams) PmReadPresParams(w, presParams);
  MRESULT refused = PmCallWindowProc(hwnd, WM_CREATE, ctlData, &cs);
  w = PmWindowFromHwnd(hwnd);
  if (!w) return 0;
  if (refused) {
    PmDestroyWindow(hwnd);
    return 0;
  }
  PmApplyPresParams(w);
  if (w->cx != 0 || w->cy != 0) PmCallWindowProc(hwnd, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(w->cx, w->cy));
  w = PmWindowFromHwnd(hwnd);
  if (!w) return 0;
  if (w->widget) w->widget->setVisible((w->style & WS_VISIBLE) != 0);
  return hwnd;
}

void PmDestroyWindow(HWND hwnd) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  if (!w || w->destroying) return;
  w->destroying = true;
  if (w->widget) w->widget->hide();
  PmCallWindowProc(hwnd, WM_DESTROY, MPVOID, MPVOID);
  w = PmWindowFromHwnd(hwnd);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND child : kids) PmDestroyWindow(child);
  w = PmWindowFromHwnd(hwnd);
  if (!w) return;
  Unlink(w);
  // Windows owned by this one lose their owner.
  for (auto& [h, other] : windows())
    if (other->owner == hwnd) other->owner = 0;
  if (w->widget) {
    PmDetachWidget(w->widget);
    w->widget->deleteLater();
    w->widget = nullptr;
  }
  PmWindowDestroyed(hwnd);
  PmMarkLive(hwnd, false);
  windows().erase(hwnd);
}

HWND WinCreateWindow(HWND parent, PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, HWND owner,
                     HWND behind, ULONG id, PVOID ctlData, PVOID presParams) {
  return PmOnMain([&] { return PmCreateWindow(parent, cls, text, style, x, y, cx, cy, owner, behind, id, ctlData, presParams); });
}

BOOL WinDestroyWindow(HWND hwnd) {
  return PmOnMain([&]() -> BOOL {
    if (!PmWindowFromHwnd(hwnd)) return FALSE;
    PmDestroyWindow(hwnd);
    return TRUE;
  });
}

BOOL WinIsWindow(HAB, HWND hwnd) {
  if (PmIsForeignHwnd(hwnd)) return PmForeign() ? PmForeign()->IsWindow(hwnd) : FALSE;
  return PmOnMain([&]() -> BOOL { return PmWindowFromHwnd(hwnd) != nullptr; });
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP proc) {
  return PmOnMain([&]() -> PFNWP {
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w || !proc) return nullptr;
    PFNWP old = w->proc;
    w->proc = proc;
    return old;
  });
}

HAB WinQueryAnchorBlock(HWND) {
  PmQueue* q = PmCurrentQueue();
  return q ? q->hab : 1;
}

void PmDestroyWindowsOfThread(std::thread::id thread) {
  std::vector<HWND> doomed;
  for (auto& [h, w] : windows())
    if (w->creator == thread && !PmWindowFromHwnd(w->parent)) doomed.push_back(h);
  for (HWND h : doomed) PmDestroyWindow(h);
}

void PmWindowDestroyed(HWND hwnd) {
  PmGpiWindowDestroyed(hwnd);
  if (PmModelFocus() == hwnd) PmSetModelFocus(0);
  if (PmModelActive() == hwnd) PmSetModelActive(0);
}

// ---- Window words --------------------------------------------------------------------------

namespace {
template <class T>
bool ReadWord(PmWindow* w, LONG index, T* out) {
  if (index < 0 || static_cast<size_t>(index) + sizeof(T) > w->words.size()) return false;
  std::memcpy(out, w->words.data() + index, sizeof(T));
  return true;
}
template <class T>
bool WriteWord(PmWindow* w, LONG index, T value) {
  if (index < 0 || static_cast<size_t>(index) + sizeof(T) > w->words.size()) return false;
  std::memcpy(w->words.data() + index, &value, sizeof(T));
  return true;
}
}  // namespace

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
  return PmOnMain([&]() -> BOOL {
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w) return FALSE;
    if (index == QWP_PFNWP) {
      w->proc = reinterpret_cast<PFNWP>(p);
      return TRUE;
    }
    return WriteWord(w, index, p);
  });
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
  return PmOnMain([&]() -> PVOID {
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w) return nullptr;
    if (index == QWP_PFNWP) return reinterpret_cast<PVOID>(w->proc);
    PVOID p = nullptr;
    return ReadWord(w, index, &p) ? p : nullptr;
  });
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
  return PmOnMain([&]() -> BOOL {
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w) return FALSE;
    if (index == QWL_STYLE) {
      w->style = ul;
      if (w->widget) {
        w->widget->setVisible((ul & WS_VISIBLE) != 0);
        w->widget->setEnabled((ul & WS_DISABLED) == 0);
      }
      return TRUE;
    }
    return WriteWord(w, index, ul);
  });
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
  if (PmIsForeignHwnd(hwnd)) return PmForeign() ? PmForeign()->QueryWindowULong(hwnd, index) : 0;
  return PmOnMain([&]() -> ULONG {
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w) return 0;
    if (index == QWL_STYLE) return w->style;
    if (index == QWS_ID) return w->id;
    if (index == QWL_HMQ) return PmMainQueueHandle();
    ULONG v = 0;
    return ReadWord(w, index, &v) ? v : 0;
  });
}

BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
  return PmOnMain([&]() -> BOOL {
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w) return FALSE;
    if (index == QWS_ID) {
      w->id = us;
      return TRUE;
    }
    return WriteWord(w, index, us);
  });
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
  if (PmIsForeignHwnd(hwnd)) return PmForeign() ? PmForeign()->QueryWindowUShort(hwnd, index) : 0;
  return PmOnMain([&]() -> USHORT {
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w) return 0;
    if (index == QWS_ID) return w->id;
    USHORT v = 0;
    return ReadWord(w, index, &v) ? v : 0;
  });
}

// ---- Relations ------------------------------------------------------------------------------

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
  if (PmIsForeignHwnd(hwnd)) return PmForeign() ? PmForeign()->QueryWindow(hwnd, cmd) : 0;
  HWND found = PmOnMain([&]() -> HWND {
    if ((hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) && (cmd == QW_TOP || cmd == QW_BOTTOM)) {
      auto& list = hwnd == HWND_DESKTOP ? topLevels() : objectWindows();
      if (list.empty()) return 0;
      return cmd == QW_TOP ? list.front() : list.back();
    }
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w) return 0;
    switch (cmd) {
      case QW_PARENT: return w->parent;
      case QW_OWNER: return w->owner;
      case QW_FRAMEOWNER: {
        PmWindow* f = PmFrameOf(PmWindowFromHwnd(w->owner));
        return f ? f->hwnd : w->owner;
      }
      case QW_TOP: return w->children.empty() ? 0 : w->children.front();
      case QW_BOTTOM: return w->children.empty() ? 0 : w->children.back();
      case QW_NEXT:
      case QW_PREV:
      case QW_NEXTTOP:
      case QW_PREVTOP: {
        auto* list = SiblingList(w->parent);
        if (!list) return 0;
        auto it = std::find(list->begin(), list->end(), hwnd);
        if (it == list->end()) return 0;
        if (cmd == QW_NEXT || cmd == QW_NEXTTOP) return it + 1 == list->end() ? 0 : *(it + 1);
        return it == list->begin() ? 0 : *(it - 1);
      }
      default: PM_UNSUPPORTED("WinQueryWindow command"); return 0;
    }
  });
  if (found || !PmForeign()) return found;
  // The desktop is one for all programs: after this process's last top-level window
  // come those of the other processes.
  bool walksDesktop = (hwnd == HWND_DESKTOP && cmd == QW_TOP) || (cmd == QW_NEXT && WinQueryWindow(hwnd, QW_PARENT) == HWND_DESKTOP);
  return walksDesktop ? PmForeign()->FirstTopLevelAfter(0) : 0;
}

HWND WinWindowFromID(HWND parent, ULONG id) {
  if (PmIsForeignHwnd(parent)) return PmForeign() ? PmForeign()->WindowFromID(parent, id) : 0;
  return PmOnMain([&]() -> HWND {
    for (HWND child : PmChildren(parent)) {
      PmWindow* c = PmWindowFromHwnd(child);
      if (c && c->id == static_cast<USHORT>(id)) return child;
    }
    return 0;
  });
}

BOOL WinIsChild(HWND hwnd, HWND parent) {
  return PmOnMain([&]() -> BOOL {
    PmWindow* w = PmWindowFromHwnd(hwnd);
    while (w) {
      if (w->hwnd == parent) return TRUE;
      if (w->parent == parent) return TRUE;
      w = PmParentWindow(w);
    }
    return FALSE;
  });
}

// ---- Texts ------------------------------------------------------------------------------------

LONG WinQueryWindowTextLength(HWND hwnd) {
  return PmOnMain([&]() -> LONG {
    if (!PmWindowFromHwnd(hwnd)) return 0;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_CCHTEXT;
    PmCallWindowProc(hwnd, WM_QUERYWINDOWPARAMS, &wp, MPVOID);
    return static_cast<LONG>(wp.cchText);
  });
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH buffer) {
  if (PmIsForeignHwnd(hwnd)) return PmForeign() ? PmForeign()->QueryWindowText(hwnd, cchBufferMax, buffer) : 0;
  if (!buffer || cchBufferMax <= 0) return 0;
  buffer[0] = 0;
  return PmOnMain([&]() -> LONG {
    if (!PmWindowFromHwnd(hwnd)) return 0;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT;
    wp.cchText = static_cast<ULONG>(cchBufferMax);
    wp.pszText = buffer;
    PmCallWindowProc(hwnd, WM_QUERYWINDOWPARAMS, &wp, MPVOID);
    buffer[cchBufferMax - 1] = 0;
    return static_cast<LONG>(std::strlen(buffer));
  });
}

BOOL WinSetWindowText(HWND hwnd, PCSZ text) {
  if (PmIsForeignHwnd(hwnd)) return PmForeign() ? PmForeign()->SetWindowText(hwnd, text) : FALSE;
  return PmOnMain([&]() -> BOOL {
    if (!PmWindowFromHwnd(hwnd)) return FALSE;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT;  // exactly: procedures test for text alone
    wp.pszText = const_cast<PSZ>(text ? text : "");
    wp.cchText = static_cast<ULONG>(std::strlen(wp.pszText));
    return PmCallWindowProc(hwnd, WM_SETWINDOWPARAMS, &wp, MPVOID) ? TRUE : FALSE;
  });
}
