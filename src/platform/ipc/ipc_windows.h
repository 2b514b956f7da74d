// Windows of other processes, as a client sees them (internal to the layer; also
// used by tools/pmctl). Each call goes to the process the HWND names and is carried
// out there on its main thread; a process that is gone or does not answer in time
// gives the failure result (0, FALSE, an empty text).
#pragma once

#include <string>
#include <vector>

#include "pmwin.h"

namespace pmipc {

// The slot (process tag) a window handle names.
unsigned SlotOf(HWND hwnd);

struct WindowInfo {
  USHORT id = 0;
  ULONG style = 0;
  bool enabled = false;
  bool visible = false;
  std::string className;
  std::string text;
};

// Switch-list entries of every other process of the directory, in slot order.
// All are asked at once; a process that let its last request run out gets only a
// short wait until it answers again, and is missing from the lists meanwhile.
std::vector<SWENTRY> ForeignSwitchEntries();
// How many requests for the switch list waited the whole time-out in vain (tests).
unsigned SwitchListFullWaitsInVain();
// How many whole request time-outs those waits took: peers that ran out together
// shared one (tests).
unsigned SwitchListFullTimeOuts();
// How many switch-list requests are kept open for peers that have not answered
// (tests).
size_t SwitchListOpenRequests();
// Top-level windows of the process of `slot` (dialogs and message boxes included).
std::vector<HWND> ForeignTopLevels(unsigned slot);
std::vector<HWND> ForeignChildren(HWND hwnd);
HWND ForeignQueryWindow(HWND hwnd, LONG cmd);
HWND ForeignWindowFromID(HWND parent, ULONG id);
// Up to cch - 1 bytes of the text into buffer (NUL-terminated); the length copied.
LONG ForeignQueryWindowText(HWND hwnd, LONG cch, PCH buffer);
std::string ForeignWindowText(HWND hwnd);
BOOL ForeignSetWindowText(HWND hwnd, PCSZ text);
USHORT ForeignQueryWindowUShort(HWND hwnd, LONG index);
ULONG ForeignQueryWindowULong(HWND hwnd, LONG index);
BOOL ForeignIsWindowEnabled(HWND hwnd);
BOOL ForeignIsWindowVisible(HWND hwnd);
BOOL ForeignIsWindow(HWND hwnd);
BOOL ForeignQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL ForeignSetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL ForeignQueryWindowProcess(HWND hwnd, PPID pid, PTID tid);
// Messages whose parameters are plain values (WM_CHAR, WM_COMMAND, BM_CLICK, the
// menu queries) are carried as they are; MM_QUERYITEMTEXT and MM_QUERYITEM carry
// the buffer mp2 points to there and back. Other messages are not carried (0).
MRESULT ForeignSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL ForeignPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool ForeignDescribe(HWND hwnd, WindowInfo* info);
BOOL ForeignSaveImage(HWND hwnd, const std::string& pngPath);
// The records of a container of another process, one line each: "*" for a
// selected record or " ", then each string or number column's text after a tab.
// False when the window is no container.
bool ForeignRecords(HWND hwnd, std::vector<std::string>* lines);

// How the message's buffer (if any) travels: its size in bytes, 0 for none.
// Messages that are not carried at all give -1.
long MessageBufferSize(ULONG msg, MPARAM mp1);

}  // namespace pmipc
