#include "ipc_msgbox.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QVariant>

#include "ipc_protocol.h"
#include "snapshot_internal.h"
#include "win_internal.h"

namespace pmipc {

namespace {

// One box, its message or one of its buttons under a handle of ours.
struct Part {
  HWND hwnd;
  QPointer<QMessageBox> box;
  QPointer<QAbstractButton> button;  // 0 for the box and its message
  bool message;                      // the message text
  USHORT id;
};

std::vector<Part>& Parts() {
  static std::vector<Part> parts;
  return parts;
}

// Handles of message boxes are taken from the top of the window indices, clear
// of the handles the window family gives out from the bottom.
HWND NewHandle() {
  static ULONG next = 0;
  for (;;) {
    next = (next + 1) & 0xFFFF;
    HWND h = (PmProcessTag() << PM_HWND_INDEX_BITS) | (0xF0000u + next);
    bool used = PmWindowFromHwnd(h) != nullptr;
    for (const Part& p : Parts()) used = used || p.hwnd == h;
    if (!used) return h;
  }
}

// Brings the table up to date with the boxes shown now.
void Refresh() {
  auto& parts = Parts();
  std::erase_if(parts, [](const Part& p) { return !p.box || !p.box->isVisible(); });
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box || !box->isVisible()) continue;
    bool known = false;
    for (const Part& p : parts) known = known || p.box == box;
    if (known) continue;
    parts.push_back({NewHandle(), box, nullptr, false, 0});
    parts.push_back({NewHandle(), box, nullptr, true, kBoxTextId});
    for (QAbstractButton* b : box->buttons()) {
      QVariant id = b->property("pmMbid");
      if (id.isValid()) parts.push_back({NewHandle(), box, b, false, static_cast<USHORT>(id.toUInt())});
    }
  }
}

const Part* Find(HWND hwnd) {
  for (const Part& p : Parts()) {
    if (p.hwnd == hwnd && p.box) return &p;
  }
  return nullptr;
}

bool IsBox(const Part& p) { return !p.button && !p.message; }

std::vector<HWND> ChildrenOf(const Part& box) {
  std::vector<HWND> out;
  for (const Part& p : Parts()) {
    if (p.box == box.box && !IsBox(p)) out.push_back(p.hwnd);
  }
  return out;
}

std::string TextOf(const Part& p) {
  if (p.button) return PmQStringToText(p.button->text().remove('&'));
  if (p.message) return PmQStringToText(p.box->text());
  return PmQStringToText(p.box->windowTitle());
}

HWND BoxOf(const Part& p) {
  for (const Part& q : Parts()) {
    if (q.box == p.box && IsBox(q)) return q.hwnd;
  }
  return 0;
}

std::string U32(uint32_t v) { return WireWriter().u32(v).bytes(); }

}  // namespace

std::vector<HWND> OpenMessageBoxes() {
  Refresh();
  std::vector<HWND> out;
  for (const Part& p : Parts()) {
    if (IsBox(p)) out.push_back(p.hwnd);
  }
  return out;
}

bool ServeMessageBox(uint32_t op, WireReader& in, HWND hwnd, std::string* answer) {
  Refresh();
  const Part* p = Find(hwnd);
  if (!p) return false;
  std::vector<HWND> siblings = IsBox(*p) ? OpenMessageBoxes() : ChildrenOf(*Find(BoxOf(*p)));
  switch (op) {
    case kOpChildren: {
      std::vector<HWND> children = IsBox(*p) ? ChildrenOf(*p) : std::vector<HWND>();
      WireWriter out;
      out.u32(static_cast<uint32_t>(children.size()));
      for (HWND h : children) out.u32(h);
      *answer = out.bytes();
      return true;
    }
    case kOpQueryWindow: {
      int32_t cmd = 0;
      in.i32(&cmd);
      HWND r = 0;
      auto at = std::find(siblings.begin(), siblings.end(), hwnd);
      if (cmd == QW_PARENT) r = IsBox(*p) ? HWND_DESKTOP : BoxOf(*p);
      if (cmd == QW_TOP && IsBox(*p) && !ChildrenOf(*p).empty()) r = ChildrenOf(*p).front();
      if (cmd == QW_NEXT && at != siblings.end() && at + 1 != siblings.end()) r = *(at + 1);
      if (cmd == QW_PREV && at != siblings.end() && at != siblings.begin()) r = *(at - 1);
      *answer = U32(r);
      return true;
    }
    case kOpWindowFromId: {
      uint32_t id = 0;
      in.u32(&id);
      HWND r = 0;
      for (HWND h : IsBox(*p) ? ChildrenOf(*p) : std::vector<HWND>()) {
        if (Find(h)->id == id) r = h;
      }
      *answer = U32(r);
      return true;
    }
    case kOpQueryText: {
      int32_t cch = 0;
      in.i32(&cch);
      std::string text = TextOf(*p);
      if (cch >= 1 && text.size() > static_cast<size_t>(cch - 1)) text.resize(static_cast<size_t>(cch - 1));
      *answer = WireWriter().i32(static_cast<int32_t>(text.size())).str(text).bytes();
      return true;
    }
    case kOpQueryUShort:
      *answer = U32(p->id);
      return true;
    case kOpIsEnabled:
    case kOpIsVisible:
    case kOpIsWindow:
      *answer = U32(1);
      return true;
    case kOpQueryProcess:
      *answer = WireWriter().u32(1).u32(static_cast<uint32_t>(getpid())).u32(1).bytes();
      return true;
    case kOpDescribe: {
      const char* cls = p->button ? "#3" : p->message ? "#5" : "#1";
      WireWriter out;
      out.u32(1).u32(p->id).u32(WS_VISIBLE).u32(1).u32(1).str(cls).str(TextOf(*p));
      *answer = out.bytes();
      return true;
    }
    case kOpSendMsg:
    case kOpPostMsg: {
      uint32_t msg = 0;
      in.u32(&msg);
      // A click on a button answers the box with that button, as the user would.
      bool click = msg == BM_CLICK && p->button;
      if (click) QMetaObject::invokeMethod(p->button.data(), "click", Qt::QueuedConnection);
      *answer = op == kOpPostMsg ? U32(click) : WireWriter().u64(0).str("").bytes();
      return true;
    }
    case kOpSaveImage: {
      std::string path;
      if (!in.str(&path) || path.empty() || path[0] != '/' || !IsBox(*p)) {
        *answer = U32(0);
        return true;
      }
      QImage shot = PmWithCaption(p->box->grab().toImage(), p->box->windowTitle(), QPixmap(), true);
      *answer = U32(shot.save(QString::fromLocal8Bit(path.c_str()), "PNG"));
      return true;
    }
    default:
      *answer = std::string();
      return true;
  }
}

}  // namespace pmipc
