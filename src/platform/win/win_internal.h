// Internals of the window family, shared with the other families of the layer
// (GPI, help, containers, notebooks, ipc). Windows live on the main thread: every
// function here that takes an HWND must be called there (PmRunOnMainThread).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pmwin.h"

class QWidget;
class QPixmap;
class QFont;
class QString;

// ---- Threads ---------------------------------------------------------------------
// True on the thread that owns the windows (the process's main thread).
bool PmIsMainThread();
// Runs fn on the main thread: at once when called there, otherwise queued to the
// main thread while the caller waits. Returns false when fn could not run (no main
// thread queue yet, or the caller was killed before the main thread took it).
bool PmRunOnMainThread(const std::function<void()>& fn);
// The same for a request of another process (ipc). Besides the main thread's event
// loop, PmServePeerRequests takes such requests while the main thread itself waits
// for another process's answer (as PM carries out a message sent to a thread while
// that thread waits in WinSendMsg), so two processes that ask each other at once
// do not wait for each other.
bool PmRunOnMainThreadForPeer(const std::function<void()>& fn);
// A descriptor that polls readable while requests of peers wait (-1 when none can
// be had), and the call that carries them out (main thread only).
int PmPeerRequestFd();
void PmServePeerRequests();

// ---- Handles ---------------------------------------------------------------------
// A window handle names its process in its top bits (the process tag) and the
// window in the low bits. Tag 0 holds the special handles (HWND_DESKTOP ...).
#define PM_HWND_INDEX_BITS 20u
ULONG PmProcessTag();
// The ipc family registers at load time how this process claims its slot among
// the processes of the desktop, as a control registers its class:
// `const PmIpcRegistration registration(ClaimProcessTag);`. The claim starts the
// listener, installs the forwarder below and returns the tag (0: none to be had);
// the first window handle asks for it. Without a registration a tag comes from the
// process id.
struct PmIpcRegistration {
  explicit PmIpcRegistration(ULONG (*claimProcessTag)());
};
inline ULONG PmHwndTag(HWND hwnd) { return hwnd >> PM_HWND_INDEX_BITS; }
bool PmIsForeignHwnd(HWND hwnd);

// Calls on windows of another process are handed to this forwarder (set by the
// ipc family); without one they fail.
struct PmForeignWindows {
  virtual ~PmForeignWindows() = default;
  virtual HWND QueryWindow(HWND hwnd, LONG cmd) = 0;
  virtual HWND WindowFromID(HWND parent, ULONG id) = 0;
  virtual LONG QueryWindowText(HWND hwnd, LONG cch, PCH buffer) = 0;
  virtual BOOL SetWindowText(HWND hwnd, PCSZ text) = 0;
  virtual USHORT QueryWindowUShort(HWND hwnd, LONG index) = 0;
  virtual ULONG QueryWindowULong(HWND hwnd, LONG index) = 0;
  virtual BOOL IsWindowEnabled(HWND hwnd) = 0;
  virtual BOOL IsWindowVisible(HWND hwnd) = 0;
  virtual BOOL QueryWindowPos(HWND hwnd, PSWP pswp) = 0;
  virtual BOOL SetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) = 0;
  virtual BOOL QueryWindowProcess(HWND hwnd, PPID pid, PTID tid) = 0;
  virtual MRESULT SendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) = 0;
  virtual BOOL PostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) = 0;
  virtual BOOL IsWindow(HWND hwnd) = 0;
  // Entries of the switch lists of the other processes.
  virtual void AppendSwitchEntries(std::vector<SWENTRY>& out) { (void)out; }
  // The first top-level window of the first other process whose tag is above
  // `tag` (0: of any), for walks of the desktop; 0 when there is none.
  virtual HWND FirstTopLevelAfter(ULONG tag) { (void)tag; return 0; }
};
void PmSetForeignWindows(PmForeignWindows* forwarder);
PmForeignWindows* PmForeign();

// ---- The window model ------------------------------------------------------------
// State a control class keeps per window (text of a menu item, check state ...).
struct PmControlState {
  virtual ~PmControlState() = default;
};

struct PmClass;

struct PmWindow {
  HWND hwnd = 0;
  const PmClass* cls = nullptr;
  PFNWP proc = nullptr;
  ULONG style = 0;
  USHORT id = 0;
  HWND parent = 0;  // HWND_DESKTOP, HWND_OBJECT or a window
  HWND owner = 0;
  std::vector<HWND> children;  // z-order: front() is the top
  std::string text;
  LONG x = 0, y = 0, cx = 0, cy = 0;  // PM coordinates in the parent
  bool minimized = false;
  bool maximized = false;
  SWP restore{};  // position before minimizing
  std::vector<unsigned char> words;
  std::map<ULONG, std::string> presParams;
  QWidget* widget = nullptr;
  std::unique_ptr<PmControlState> control;
  HACCEL accel = 0;
  HPOINTER icon = 0;
  bool destroying = false;
  std::thread::id creator;  // the thread the window belongs to (PmCurrentWindowCreator)
  bool updateEnabled = true;
  // Frames: the creation flags; dialogs: modal state.
  ULONG frameFlags = 0;
  // Frames: the window in the frame that had the focus last; the frame gives the
  // focus back to it when it is itself given the focus.
  HWND focusSave = 0;
  bool isDialog = false;
  bool dismissed = false;
  ULONG dlgResult = 0;
};

// A window class: the program's (WinRegisterClass) or the layer's own controls.
struct PmClass {
  std::string name;
  PFNWP proc = nullptr;
  ULONG style = 0;
  ULONG cbWindowData = 0;
  // Layer classes build the widget that shows the window (0: a plain painted
  // widget that sends WM_PAINT and the mouse and keyboard messages).
  std::function<QWidget*(PmWindow* w, QWidget* parentWidget)> createWidget;
};

const PmClass* PmFindClass(PCSZ name);
// Registers a class of the layer at load time under its public name (e.g. WC_BUTTON)
// and its text name ("#3"); each control's file holds one:
// `const PmControlRegistration registration(WC_X, Proc, Create);`
struct PmControlRegistration {
  PmControlRegistration(PCSZ publicName, PFNWP proc,
                        std::function<QWidget*(PmWindow* w, QWidget* parentWidget)> createWidget, ULONG style = 0);
};

// The live window of a handle, or 0 (main thread only).
PmWindow* PmWindowFromHwnd(HWND hwnd);
QWidget* PmWidgetFromHwnd(HWND hwnd);
// Window of a widget that the layer created, or 0.
HWND PmHwndFromWidget(const QWidget* widget);
// Sends msg to the window's procedure (main thread only).
MRESULT PmCallWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Sends a WM_CONTROL notification (id of hwnd, code) to hwnd's owner.
void PmNotifyOwner(HWND hwnd, USHORT code, MPARAM mp2);
// The container hwnd's owner gets `code` (CN_DRAGOVER or CN_DROP) for the drag
// `info` at x, y of the container (PM coordinates); its answer, 0 for no container.
MRESULT PmContainerDragAt(HWND hwnd, struct _DRAGINFO* info, LONG x, LONG y, USHORT code);
// Sends (or posts) a WM_COMMAND for a control's command to its owner.
void PmCommandToOwner(HWND hwnd, USHORT cmd, USHORT source, bool post);

// A control's class procedure answers a message that comes from Qt input by
// returning PmLetQtHandle(): the widget then handles the event itself.
MRESULT PmLetQtHandle();

// Places the widget of w where its PM position says (origin at the parent's lower
// left), and its children after a change of its height.
void PmSyncGeometry(PmWindow* w);
// Bytes shown as UTF-8, falling back to Latin-1 for invalid sequences, and back.
QString PmTextToQString(const std::string& bytes);
std::string PmQStringToText(const QString& text);
// The font of a PP_FONTNAMESIZE value such as "8.Helv" or "24.Helvetica Bold".
QFont PmFontFromNameSize(const std::string& nameSize);
// Applies a window's presentation parameters (font, colours) to its widget.
void PmApplyPresParams(PmWindow* w);

// Desktop size (PM_DESKTOP=WxH, else the primary screen).
LONG PmDesktopWidth();
LONG PmDesktopHeight();

// ---- Pointers and icons ----------------------------------------------------------
QPixmap PmPointerPixmap(HPOINTER hptr);

// ---- Inspection (tools and tests) ----------------------------------------------------
// The rectangle of the window's widget as Qt places it (origin at the top left of
// its parent, or of the screen for a top-level window): x, y, width, height in
// xLeft, yBottom, xRight, yTop. False when the window has no widget.
bool PmWidgetGeometry(HWND hwnd, RECTL* qtRect);
// How many message boxes and dialogs are open for threads (their own or others').
int PmOpenModalCount();
