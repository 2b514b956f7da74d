#include "message.h"

#include <cstdarg>
#include <cstdio>

#include "pmseam.h"
#include "pmwin.h"
#include "program_state.h"

namespace {

constexpr size_t kMessageSize = 2048;

__attribute__((format(printf, 3, 0))) ULONG ShowFormatted(HWND owner, ULONG style, const char* format,
                                                           va_list args) {
  char text[kMessageSize];
  std::vsnprintf(text, sizeof text, format, args);
  return PmShowMessageBox(PmMessageBoxCall{HWND_DESKTOP, owner, text, "", 0, style});
}

}  // namespace

ULONG ShowMessage(HWND owner, ULONG style, const char* format, ...) {
  va_list args;
  va_start(args, format);
  ULONG answer = ShowFormatted(owner, style, format, args);
  va_end(args);
  return answer;
}

void ShowError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ShowFormatted(MainClientWindow.load(), MB_OK | MB_ERROR, format, args);
  va_end(args);
}
