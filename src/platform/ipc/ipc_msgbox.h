// Message boxes of this process as windows for peers (internal to the ipc family):
// a box is a top-level window titled with its caption, whose children are its
// message (a static, id kBoxTextId) and its buttons, with their MBID_ values as ids.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ipc_wire.h"
#include "pmwin.h"

namespace pmipc {

constexpr USHORT kBoxTextId = 100;

// The handles of the message boxes open now, in the order they opened.
std::vector<HWND> OpenMessageBoxes();
// Serves a request about a message box or one of its parts; false when hwnd is
// none of them.
bool ServeMessageBox(uint32_t op, WireReader& in, HWND hwnd, std::string* answer);

}  // namespace pmipc
