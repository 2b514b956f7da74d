// The owning side of the window operations: a request from another process is
// carried out on this process's main thread, with the same calls the program makes.
// Only windows of this process are served; a handle of a third process is refused,
// so requests are never relayed.
#include <unistd.h>

#include <cstring>
#include <vector>

#include "ipc_internal.h"
#include "ipc_msgbox.h"
#include "ipc_protocol.h"
#include "ipc_serve.h"
#include "ipc_wire.h"
#include "ipc_windows.h"
#include "win_internal.h"
#include "window_internal.h"

namespace pmipc {

namespace {

// Set on the main thread while it answers a peer, so that the answer holds this
// process's windows only (its switch list, its top-level windows).
thread_local bool answeringPeer = false;

// Sets answeringPeer for its lifetime and restores it after: requests of peers
// nest while the main thread waits for a peer itself.
class AnsweringScope {
 public:
  explicit AnsweringScope(bool on) : saved_(answeringPeer) { answeringPeer = on; }
  ~AnsweringScope() { answeringPeer = saved_; }
  AnsweringScope(const AnsweringScope&) = delete;
  AnsweringScope& operator=(const AnsweringScope&) = delete;

 private:
  bool saved_;
};

// The largest text a peer may ask for in one reading.
constexpr LONG kMaxText = 1 << 20;
// What a peer may ask of a window's place and size: within what a screen can hold.
// Larger sizes made the toolkit hold the main thread for many seconds and take
// gigabytes for the window's backing store and its picture; at most 4096 x 4096 a
// window's store takes 64 MB, given back when it shrinks.
constexpr int32_t kMaxPeerSide = 4096;
constexpr int32_t kMaxPeerPosition = 32767;
// The largest picture a peer may ask for, in pixels: a whole 4K screen (3840 x
// 2160). Its image and the PNG being written take about 70 MB while it is saved.
constexpr int64_t kMaxPeerPicturePixels = int64_t{3840} * 2160;

// True when a peer's SetPos stays within the bounds above for what it changes.
bool PeerPosFits(int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t fl) {
  if ((fl & SWP_MOVE) && (x < -kMaxPeerPosition || x > kMaxPeerPosition || y < -kMaxPeerPosition ||
                          y > kMaxPeerPosition))
    return false;
  return !(fl & SWP_SIZE) || (cx >= 0 && cx <= kMaxPeerSide && cy >= 0 && cy <= kMaxPeerSide);
}

// True when the picture of hwnd stays within kMaxPeerPicturePixels.
bool PeerPictureFits(HWND hwnd) {
  SWP swp{};
  if (!WinQueryWindowPos(hwnd, &swp)) return false;
  return swp.cx >= 0 && swp.cy >= 0 && int64_t{swp.cx} * swp.cy <= kMaxPeerPicturePixels;
}

std::string Handles(const std::vector<HWND>& handles) {
  WireWriter out;
  out.u32(static_cast<uint32_t>(handles.size()));
  for (HWND h : handles) out.u32(h);
  return out.bytes();
}

std::string U32(uint32_t v) { return WireWriter().u32(v).bytes(); }

// The records of a container as lines of their column texts (kOpRecords), read
// through the container's own messages; 0 for a window that is no container.
std::string ContainerRecords(HWND hwnd) {
  char cls[64] = "";
  if (!WinIsWindow(0, hwnd) || !WinQueryClassName(hwnd, sizeof(cls), cls) || PmClassKey(WC_CONTAINER) != cls)
    return U32(0);
  std::vector<PFIELDINFO> fields;
  for (auto* f = static_cast<PFIELDINFO>(PVOIDFROMMR(WinSendMsg(hwnd, CM_QUERYDETAILFIELDINFO, MPVOID, MPFROMSHORT(CMA_FIRST))));
       f && f != reinterpret_cast<PFIELDINFO>(-1);
       f = static_cast<PFIELDINFO>(PVOIDFROMMR(WinSendMsg(hwnd, CM_QUERYDETAILFIELDINFO, MPFROMP(f), MPFROMSHORT(CMA_NEXT)))))
    fields.push_back(f);
  std::vector<std::string> lines;
  for (auto* r = static_cast<PRECORDCORE>(PVOIDFROMMR(WinSendMsg(hwnd, CM_QUERYRECORD, MPVOID, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER))));
       r && r != reinterpret_cast<PRECORDCORE>(-1);
       r = static_cast<PRECORDCORE>(PVOIDFROMMR(WinSendMsg(hwnd, CM_QUERYRECORD, MPFROMP(r), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER))))) {
    std::string line = (r->flRecordAttr & CRA_SELECTED) ? "*" : " ";
    for (PFIELDINFO f : fields) {
      const char* at = reinterpret_cast<const char*>(r) + f->offStruct;
      if (f->flData & CFA_STRING) {
        PSZ text;
        std::memcpy(&text, at, sizeof text);
        line += "\t" + std::string(text ? text : "");
      } else if (f->flData & CFA_ULONG) {
        ULONG value;
        std::memcpy(&value, at, sizeof value);
        line += "\t" + std::to_string(value);
      }
    }
    lines.push_back(line);
  }
  WireWriter out;
  out.u32(1).u32(static_cast<uint32_t>(lines.size()));
  for (const std::string& line : lines) out.str(line);
  return out.bytes();
}

std::string WholeText(HWND hwnd) {
  LONG len = WinQueryWindowTextLength(hwnd);
  if (len <= 0) return std::string();
  if (len > kMaxText) len = kMaxText;
  std::string text(static_cast<size_t>(len) + 1, '\0');
  LONG got = WinQueryWindowText(hwnd, len + 1, text.data());
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

std::string SwitchList() {
  ULONG n = WinQuerySwitchList(0, nullptr, 0);
  std::vector<char> raw(sizeof(ULONG) + (n + 1) * sizeof(SWENTRY));
  auto* block = reinterpret_cast<PSWBLOCK>(raw.data());
  n = n ? WinQuerySwitchList(0, block, static_cast<ULONG>(raw.size())) : 0;
  WireWriter out;
  out.u32(n);
  for (ULONG i = 0; i < n; ++i) {
    const SWCNTRL& c = block->aswentry[i].swctl;
    out.u32(c.hwnd).u32(c.hwndIcon).u32(c.idProcess).u32(c.uchVisibility).u32(c.fbJump).str(c.szSwtitle);
  }
  return out.bytes();
}

std::string Children(HWND hwnd) {
  std::vector<HWND> out;
  for (HWND h = WinQueryWindow(hwnd, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) out.push_back(h);
  // Message boxes are top-level windows too.
  if (hwnd == HWND_DESKTOP) {
    for (HWND h : OpenMessageBoxes()) out.push_back(h);
  }
  return Handles(out);
}

std::string SendMsg(HWND hwnd, WireReader& in, bool post) {
  uint32_t msg = 0;
  uint64_t mp1 = 0, mp2 = 0;
  std::string buffer;
  if (!in.u32(&msg) || !in.u64(&mp1) || !in.u64(&mp2)) return std::string();
  MPARAM p1 = reinterpret_cast<MPARAM>(static_cast<uintptr_t>(mp1));
  long size = MessageBufferSize(msg, p1);
  if (post) return U32(size == 0 && WinPostMsg(hwnd, msg, p1, reinterpret_cast<MPARAM>(static_cast<uintptr_t>(mp2))));
  if (!in.str(&buffer)) return std::string();
  // A message that carries no buffer here never gets a pointer from a peer.
  if (size < 0 || static_cast<size_t>(size) != buffer.size()) return WireWriter().u64(0).str("").bytes();
  MPARAM p2 = size > 0 ? MPFROMP(buffer.data()) : reinterpret_cast<MPARAM>(static_cast<uintptr_t>(mp2));
  MRESULT r;
  {
    // The window procedure is the program's: what it asks of the switch list or
    // the desktop is the whole desktop again, as for a message of its own.
    AnsweringScope programCode(false);
    r = WinSendMsg(hwnd, msg, p1, p2);
  }
  return WireWriter().u64(reinterpret_cast<uintptr_t>(r)).str(size > 0 ? buffer : std::string()).bytes();
}

std::string Serve(uint32_t op, WireReader& in, HWND hwnd) {
  std::string boxAnswer;
  if (hwnd != HWND_DESKTOP && ServeMessageBox(op, in, hwnd, &boxAnswer)) return boxAnswer;
  switch (op) {
    case kOpSwitchList:
      return SwitchList();
    case kOpChildren:
      return Children(hwnd);
    case kOpQueryWindow: {
      int32_t cmd = 0;
      return in.i32(&cmd) ? U32(WinQueryWindow(hwnd, cmd)) : std::string();
    }
    case kOpWindowFromId: {
      uint32_t id = 0;
      return in.u32(&id) ? U32(WinWindowFromID(hwnd, id)) : std::string();
    }
    case kOpQueryText: {
      int32_t cch = 0;
      if (!in.i32(&cch)) return std::string();
      std::string text = WholeText(hwnd);
      if (cch >= 1 && text.size() > static_cast<size_t>(cch - 1)) text.resize(static_cast<size_t>(cch - 1));
      return WireWriter().i32(static_cast<int32_t>(text.size())).str(text).bytes();
    }
    case kOpSetText: {
      std::string text;
      return in.str(&text) ? U32(WinSetWindowText(hwnd, text.c_str())) : std::string();
    }
    case kOpQueryUShort: {
      int32_t index = 0;
      return in.i32(&index) ? U32(WinQueryWindowUShort(hwnd, index)) : std::string();
    }
    case kOpQueryULong: {
      int32_t index = 0;
      return in.i32(&index) ? U32(WinQueryWindowULong(hwnd, index)) : std::string();
    }
    case kOpIsEnabled:
      return U32(WinIsWindowEnabled(hwnd));
    case kOpIsVisible:
      return U32(WinIsWindowVisible(hwnd));
    case kOpIsWindow:
      return U32(WinIsWindow(0, hwnd));
    case kOpQueryPos: {
      SWP swp{};
      BOOL ok = WinQueryWindowPos(hwnd, &swp);
      WireWriter out;
      out.u32(ok).u32(swp.fl).i32(swp.cy).i32(swp.cx).i32(swp.y).i32(swp.x).u32(swp.hwndInsertBehind).u32(swp.hwnd);
      return out.bytes();
    }
    case kOpSetPos: {
      uint32_t behind = 0, fl = 0;
      int32_t x = 0, y = 0, cx = 0, cy = 0;
      if (!in.u32(&behind) || !in.i32(&x) || !in.i32(&y) || !in.i32(&cx) || !in.i32(&cy) || !in.u32(&fl)) {
        return std::string();
      }
      if (!PeerPosFits(x, y, cx, cy, fl)) return U32(0);
      return U32(WinSetWindowPos(hwnd, behind, x, y, cx, cy, fl));
    }
    case kOpQueryProcess: {
      PID pid = 0;
      TID tid = 0;
      BOOL ok = WinQueryWindowProcess(hwnd, &pid, &tid);
      return WireWriter().u32(ok).u32(pid).u32(tid).bytes();
    }
    case kOpSendMsg:
      return SendMsg(hwnd, in, false);
    case kOpPostMsg:
      return SendMsg(hwnd, in, true);
    case kOpDescribe: {
      if (!WinIsWindow(0, hwnd)) return U32(0);
      char cls[64] = "";
      WinQueryClassName(hwnd, sizeof(cls), cls);
      WireWriter out;
      out.u32(1).u32(WinQueryWindowUShort(hwnd, QWS_ID)).u32(WinQueryWindowULong(hwnd, QWL_STYLE));
      out.u32(WinIsWindowEnabled(hwnd)).u32(WinIsWindowVisible(hwnd)).str(cls).str(WholeText(hwnd));
      return out.bytes();
    }
    case kOpRecords:
      return ContainerRecords(hwnd);
    case kOpSaveImage: {
      std::string path;
      // The picture goes to an absolute path only, never relative to our directory.
      if (!in.str(&path) || path.empty() || path[0] != '/' || !PeerPictureFits(hwnd)) return U32(0);
      return U32(PmSaveWindowImage(hwnd, path.c_str()));
    }
    default:
      return std::string();
  }
}

}  // namespace

bool AnsweringPeer() { return answeringPeer; }

std::string ServeRequest(uint32_t op, std::string_view body) {
  WireReader in(body);
  uint32_t hwnd = 0;
  if (!in.u32(&hwnd)) return std::string();
  // Our own windows, or the desktop as the root of our top-level windows.
  if (hwnd != HWND_DESKTOP && (PmHwndTag(hwnd) == 0 || PmIsForeignHwnd(hwnd))) return std::string();
  std::string answer;
  bool ran = PmRunOnMainThreadForPeer([&] {
    AnsweringScope answering(true);
    answer = Serve(op, in, hwnd);
  });
  return ran ? answer : std::string();
}

}  // namespace pmipc
