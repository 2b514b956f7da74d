#include "message.h"

#include <cstdarg>
#include <cstdio>

#include "pmwin.h"
#include "program_state.h"

namespace {
constexpr size_t kMessageSize = 2048;
}

ULONG ShowMessage(HWND owner, ULONG style, const char* format, ...) {
  char text[kMessageSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return WinMessageBox(HWND_DESKTOP, owner, text, "", 0, style);
}

void ShowError(const char* format, ...) {
  char text[kMessageSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  WinMessageBox(HWND_DESKTOP, MainClientWindow.load(), text, "", 0, MB_OK | MB_ERROR);
}
