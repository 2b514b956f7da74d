#include "url_field.h"

#include <cstring>

#include "browser_profile.h"
#include "message.h"
#include "pmwin.h"
#include "text.h"
#include "url_record.h"

namespace {
constexpr LONG kTitleBarTextSize = 600;
}

HWND FindUrlField(HWND frame) {
  if (!KnownBrowser()) return 0;
  const BrowserProfile profile = ActiveProfile();
  if (profile.AltLocation[0]) {
    char path[kAltLocationMaxChars + 1];
    CopyText(path, sizeof path, profile.AltLocation);
    return FindWindowByIdPath(frame, path);
  }
  if (BrowserInUse() == 0)
    return WinWindowFromID(WinWindowFromID(frame, kNavigatorUrlParentId), kNavigatorUrlFieldId);
  HWND parent = WinWindowFromID(frame, kExplorerUrlParentId);
  return parent ? WinQueryWindow(parent, QW_TOP) : 0;
}

HWND FindWindowByIdPath(HWND window, const char* path) {
  if (!path || !path[0] || !window) return 0;
  const char* comma = std::strchr(path, ',');
  ULONG head = static_cast<ULONG>(TextToLong(path));
  if (WinQueryWindowUShort(window, QWS_ID) != head) return 0;
  if (!comma || !comma[1]) return window;
  for (HWND child = WinQueryWindow(window, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) {
    if (HWND result = FindWindowByIdPath(child, comma + 1)) return result;
  }
  return 0;
}

LONG ReadBrowserUrl(HWND frame, char* buffer, LONG size) {
  HWND field = FindUrlField(frame);
  if (!field) {
    ShowUrlFieldNotFound();
    return 0;
  }
  return WinQueryWindowText(field, size, buffer);
}

ULONG ReadPageTitle(HWND frame, char* buffer, ULONG size) {
  if (!frame || size == 0) return 0;
  char text[kTitleBarTextSize] = "";
  if (WinQueryWindowText(frame, sizeof text, text) <= 0) return 0;

  const BrowserProfile profile = ActiveProfile();
  const char* delimiter = profile.TBDelim;
  const char* title = text;
  if (delimiter[0]) {
    const char* at = std::strstr(text, delimiter);
    title = at ? at + std::strlen(delimiter) : "";
  }
  size_t length = std::strlen(title);
  if (BrowserInUse() == 0) {
    if (const char* open = std::strchr(title, '[')) {
      title = open + 1;
      const char* close = std::strchr(title, ']');
      length = close ? static_cast<size_t>(close - title) : std::strlen(title);
    }
  }
  if (length > size - 1) length = size - 1;
  if (length > kTitleMaxChars) length = kTitleMaxChars;
  CopyText(buffer, size, title, length);
  TrimBlanks(buffer);
  return 1;
}

void ShowUrlFieldNotFound() {
  ShowError("Lumivane was not able to locate the URL entry field on the current web browser (%s).",
            BrowserShortName.load());
}
