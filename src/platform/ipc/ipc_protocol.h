// Operations on windows that one process asks of another (internal to the layer).
// Every request body begins with the window it is about (u32); the answers are
// listed beside each operation.
#pragma once

#include <cstdint>

namespace pmipc {

enum Op : uint32_t {
  kOpSwitchList = 1,     // (ignored) -> u32 n, n x {hwnd, hwndIcon, pid, visibility, jump, str title}
  kOpChildren = 2,       // -> u32 n, n x hwnd (HWND_DESKTOP: the process's top-level windows)
  kOpQueryWindow = 3,    // i32 cmd -> hwnd
  kOpWindowFromId = 4,   // u32 id -> hwnd
  kOpQueryText = 5,      // i32 cch -> i32 length, str text
  kOpSetText = 6,        // str text -> u32 ok
  kOpQueryUShort = 7,    // i32 index -> u32 value
  kOpQueryULong = 8,     // i32 index -> u32 value
  kOpIsEnabled = 9,      // -> u32
  kOpIsVisible = 10,     // -> u32
  kOpIsWindow = 11,      // -> u32
  kOpQueryPos = 12,      // -> u32 ok, fl, cy, cx, y, x, behind, hwnd
  kOpSetPos = 13,        // behind, x, y, cx, cy, fl -> u32 ok
  kOpQueryProcess = 14,  // -> u32 ok, pid, tid
  kOpSendMsg = 15,       // msg, u64 mp1, u64 mp2, str buffer -> u64 result, str buffer
  kOpPostMsg = 16,       // msg, u64 mp1, u64 mp2 -> u32 ok
  kOpDescribe = 17,      // -> u32 ok, id, style, enabled, visible, str class, str text
  kOpSaveImage = 18,     // str png path -> u32 ok
  kOpRecords = 19,       // -> u32 ok, u32 n, n x str line: a container's records in item
                         //    order, "*" (selected) or " ", then the texts of its
                         //    string and number columns, each after a tab
};

}  // namespace pmipc
