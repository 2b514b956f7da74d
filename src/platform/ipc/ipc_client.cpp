// The client side of the window operations: encode, call the owning process,
// decode. Every answer is read with checked lengths.
#include <cstring>

#include "ipc_internal.h"
#include "ipc_protocol.h"
#include "ipc_wire.h"
#include "ipc_windows.h"
#include "win_internal.h"

namespace pmipc {

namespace {

// One request about `hwnd` to its process; false when it fails.
bool Ask(HWND hwnd, Op op, const WireWriter& args, std::string* reply) {
  unsigned slot = SlotOf(hwnd);
  if (slot == 0) return false;
  WireWriter body;
  body.u32(hwnd);
  std::string bytes = body.bytes() + args.bytes();
  return Call(slot, op, bytes, reply, RequestTimeoutMs()) == 1;
}

// A request whose answer is one u32.
ULONG AskU32(HWND hwnd, Op op, const WireWriter& args = WireWriter()) {
  std::string reply;
  uint32_t v = 0;
  if (!Ask(hwnd, op, args, &reply)) return 0;
  WireReader in(reply);
  return in.u32(&v) ? v : 0;
}

std::vector<HWND> ReadHandles(const std::string& reply) {
  std::vector<HWND> out;
  WireReader in(reply);
  uint32_t n = 0;
  if (!in.u32(&n)) return out;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t h = 0;
    if (!in.u32(&h)) return {};
    out.push_back(h);
  }
  return out;
}

bool IsValueMessage(ULONG msg) {
  switch (msg) {
    case WM_CHAR:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case BM_CLICK:
    case MM_QUERYITEMCOUNT:
    case MM_ITEMIDFROMPOSITION:
    case MM_ITEMPOSITIONFROMID:
    case MM_QUERYITEMATTR:
    case MM_SETITEMATTR:
    case MM_ISITEMVALID:
    case MM_QUERYITEMTEXTLENGTH:
    case MM_QUERYSELITEMID:
      return true;
    default:
      return false;
  }
}

}  // namespace

unsigned SlotOf(HWND hwnd) { return PmHwndTag(hwnd); }

long MessageBufferSize(ULONG msg, MPARAM mp1) {
  if (msg == MM_QUERYITEMTEXT) return SHORT2FROMMP(mp1);
  if (msg == MM_QUERYITEM) return sizeof(MENUITEM);
  return IsValueMessage(msg) ? 0 : -1;
}

std::vector<HWND> ForeignTopLevels(unsigned slot) {
  std::string reply;
  WireWriter body;
  body.u32(HWND_DESKTOP);
  if (!Call(slot, kOpChildren, body.bytes(), &reply, RequestTimeoutMs())) return {};
  return ReadHandles(reply);
}

std::vector<HWND> ForeignChildren(HWND hwnd) {
  std::string reply;
  if (!Ask(hwnd, kOpChildren, WireWriter(), &reply)) return {};
  return ReadHandles(reply);
}

HWND ForeignQueryWindow(HWND hwnd, LONG cmd) { return AskU32(hwnd, kOpQueryWindow, WireWriter().i32(cmd)); }

HWND ForeignWindowFromID(HWND parent, ULONG id) { return AskU32(parent, kOpWindowFromId, WireWriter().u32(id)); }

std::string ForeignWindowText(HWND hwnd) {
  std::string reply, text;
  int32_t len = 0;
  if (!Ask(hwnd, kOpQueryText, WireWriter().i32(-1), &reply)) return text;
  WireReader in(reply);
  if (!in.i32(&len) || !in.str(&text)) text.clear();
  return text;
}

LONG ForeignQueryWindowText(HWND hwnd, LONG cch, PCH buffer) {
  if (!buffer || cch <= 0) return 0;
  buffer[0] = '\0';
  std::string reply, text;
  int32_t len = 0;
  if (!Ask(hwnd, kOpQueryText, WireWriter().i32(cch), &reply)) return 0;
  WireReader in(reply);
  if (!in.i32(&len) || !in.str(&text)) return 0;
  size_t n = std::min<size_t>(text.size(), static_cast<size_t>(cch - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<LONG>(n);
}

BOOL ForeignSetWindowText(HWND hwnd, PCSZ text) {
  return AskU32(hwnd, kOpSetText, WireWriter().str(text ? text : "")) ? TRUE : FALSE;
}

USHORT ForeignQueryWindowUShort(HWND hwnd, LONG index) {
  return static_cast<USHORT>(AskU32(hwnd, kOpQueryUShort, WireWriter().i32(index)));
}

ULONG ForeignQueryWindowULong(HWND hwnd, LONG index) { return AskU32(hwnd, kOpQueryULong, WireWriter().i32(index)); }

BOOL ForeignIsWindowEnabled(HWND hwnd) { return AskU32(hwnd, kOpIsEnabled) ? TRUE : FALSE; }
BOOL ForeignIsWindowVisible(HWND hwnd) { return AskU32(hwnd, kOpIsVisible) ? TRUE : FALSE; }
BOOL ForeignIsWindow(HWND hwnd) { return AskU32(hwnd, kOpIsWindow) ? TRUE : FALSE; }

BOOL ForeignQueryWindowPos(HWND hwnd, PSWP pswp) {
  if (!pswp) return FALSE;
  std::string reply;
  if (!Ask(hwnd, kOpQueryPos, WireWriter(), &reply)) return FALSE;
  WireReader in(reply);
  uint32_t ok = 0, fl = 0, behind = 0, self = 0;
  int32_t cy = 0, cx = 0, y = 0, x = 0;
  if (!in.u32(&ok) || !ok || !in.u32(&fl) || !in.i32(&cy) || !in.i32(&cx) || !in.i32(&y) || !in.i32(&x) ||
      !in.u32(&behind) || !in.u32(&self))
    return FALSE;
  *pswp = SWP{fl, cy, cx, y, x, behind, self, 0, 0};
  return TRUE;
}

BOOL ForeignSetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  return AskU32(hwnd, kOpSetPos, WireWriter().u32(behind).i32(x).i32(y).i32(cx).i32(cy).u32(fl)) ? TRUE : FALSE;
}

BOOL ForeignQueryWindowProcess(HWND hwnd, PPID pid, PTID tid) {
  std::string reply;
  if (!Ask(hwnd, kOpQueryProcess, WireWriter(), &reply)) return FALSE;
  WireReader in(reply);
  uint32_t ok = 0, p = 0, t = 0;
  if (!in.u32(&ok) || !ok || !in.u32(&p) || !in.u32(&t)) return FALSE;
  if (pid) *pid = p;
  if (tid) *tid = t;
  return TRUE;
}

MRESULT ForeignSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  long size = MessageBufferSize(msg, mp1);
  if (size < 0) return 0;
  WireWriter args;
  args.u32(msg).u64(reinterpret_cast<uintptr_t>(mp1));
  if (size > 0) {
    if (!mp2) return 0;
    args.u64(0).str(std::string_view(static_cast<const char*>(mp2), static_cast<size_t>(size)));
  } else {
    args.u64(reinterpret_cast<uintptr_t>(mp2)).str("");
  }
  std::string reply, buffer;
  if (!Ask(hwnd, kOpSendMsg, args, &reply)) return 0;
  WireReader in(reply);
  uint64_t result = 0;
  if (!in.u64(&result) || !in.str(&buffer)) return 0;
  if (size > 0 && buffer.size() == static_cast<size_t>(size)) std::memcpy(mp2, buffer.data(), buffer.size());
  return reinterpret_cast<MRESULT>(static_cast<uintptr_t>(result));
}

BOOL ForeignPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (MessageBufferSize(msg, mp1) != 0) return FALSE;
  WireWriter args;
  args.u32(msg).u64(reinterpret_cast<uintptr_t>(mp1)).u64(reinterpret_cast<uintptr_t>(mp2));
  return AskU32(hwnd, kOpPostMsg, args) ? TRUE : FALSE;
}

bool ForeignDescribe(HWND hwnd, WindowInfo* info) {
  std::string reply;
  if (!Ask(hwnd, kOpDescribe, WireWriter(), &reply)) return false;
  WireReader in(reply);
  uint32_t ok = 0, id = 0, style = 0, enabled = 0, visible = 0;
  if (!in.u32(&ok) || !ok || !in.u32(&id) || !in.u32(&style) || !in.u32(&enabled) || !in.u32(&visible) ||
      !in.str(&info->className) || !in.str(&info->text))
    return false;
  info->id = static_cast<USHORT>(id);
  info->style = style;
  info->enabled = enabled != 0;
  info->visible = visible != 0;
  return true;
}

BOOL ForeignSaveImage(HWND hwnd, const std::string& pngPath) {
  return AskU32(hwnd, kOpSaveImage, WireWriter().str(pngPath)) ? TRUE : FALSE;
}

bool ForeignRecords(HWND hwnd, std::vector<std::string>* lines) {
  std::string reply;
  if (!Ask(hwnd, kOpRecords, WireWriter(), &reply)) return false;
  WireReader in(reply);
  uint32_t ok = 0, n = 0;
  if (!in.u32(&ok) || !ok || !in.u32(&n)) return false;
  lines->clear();
  for (uint32_t i = 0; i < n; ++i) {
    std::string line;
    if (!in.str(&line)) return false;
    lines->push_back(line);
  }
  return true;
}

}  // namespace pmipc
