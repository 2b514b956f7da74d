// Window table and helpers shared by the files of the window family (internal).
#pragma once

#include <mutex>
#include <type_traits>

#include "../dos/pmhook_internal.h"
#include "win_internal.h"

// Runs f on the main thread and returns its result (a value-initialised result
// when it could not run).
template <class F>
auto PmOnMain(F f) -> decltype(f()) {
  using R = decltype(f());
  if (PmIsMainThread()) return f();
  if constexpr (std::is_void_v<R>) {
    PmRunOnMainThread([&] { f(); });
  } else {
    R result{};
    PmRunOnMainThread([&] { result = f(); });
    return result;
  }
}

// A call the layer does not support: loud in debug builds, a failure in release.
#ifdef NDEBUG
#define PM_UNSUPPORTED(what) ((void)0)
#else
#define PM_UNSUPPORTED(what) PmUnsupported(what, __FILE__, __LINE__)
#endif
void PmUnsupported(const char* what, const char* file, int line);

// The class name as text: WC_ pseudo names become "#N".
std::string PmClassKey(PCSZ name);
bool PmIsClassAtom(PCSZ name);

// Creation and destruction (main thread).
HWND PmCreateWindow(HWND parent, PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, HWND owner,
                    HWND behind, ULONG id, PVOID ctlData, PVOID presParams);
void PmDestroyWindow(HWND hwnd);
// The window's parent as a window of the model (0 for the desktop and object windows).
PmWindow* PmParentWindow(PmWindow* w);
// The frame or dialog that contains w (w itself when it is one), or 0.
PmWindow* PmFrameOf(PmWindow* w);
bool PmIsFrame(const PmWindow* w);
// The top-level window that holds w (w itself when it is one), or 0.
PmWindow* PmTopLevelOf(PmWindow* w);
// The lower left corner that keeps a top-level window of cx x cy at (x, y) on the
// desktop: whole when it fits, else its left and top edges in view.
POINTL PmKeepOnDesktop(LONG x, LONG y, LONG cx, LONG cy);
// The lower left corner of a top-level window of cx x cy centred on the
// top-level window of owner, or on the desktop when that is hidden or none; kept
// on the desktop.
POINTL PmCentreOnOwner(HWND owner, LONG cx, LONG cy);
// Height of the space w lives in (the parent's height, or the desktop's).
LONG PmParentHeight(const PmWindow* w);
// The z-ordered list that holds the children of parent (HWND_DESKTOP: top-level
// windows; HWND_OBJECT: object windows), or 0.
std::vector<HWND>* PmSiblingList(HWND parent);
// Children of hwnd in z-order, top first (HWND_DESKTOP: the top-level windows).
std::vector<HWND> PmChildren(HWND hwnd);

// Shows a message box on the main thread and waits for its answer (the seam asks
// the test hook before).
ULONG PmShowRealMessageBox(const PmMessageBoxCall& call);

// Text of a window as the model keeps it (no messages).
void PmSetModelText(PmWindow* w, const std::string& text);

