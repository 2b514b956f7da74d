#include "list_settings.h"

#include "list_window.h"
#include "message.h"
#include "pmprf.h"
#include "pmwin.h"
#include "program_paths.h"
#include "program_state.h"

namespace {

const char kApp[] = "Lumivane";

void ProfileMissing(HWND owner) {
  ShowMessage(owner, MB_OK | MB_INFORMATION, "Could not open %s, application may not execute correctly.", ProfilePath);
}

}  // namespace

void ReadListSettings(HWND owner) {
  HINI ini = PrfOpenProfile(MainAnchorBlock, ProfilePath);
  if (!ini) {
    ProfileMissing(owner);
    return;
  }
  // Written as 4 bytes; the first 2 are the value (little-endian).
  auto read = [ini](const char* key, std::atomic<SHORT>& setting) {
    unsigned char bytes[4] = {};
    ULONG size = sizeof bytes;
    if (PrfQueryProfileData(ini, kApp, key, bytes, &size) && size >= 2)
      setting = static_cast<SHORT>(bytes[0] | (bytes[1] << 8));
  };
  read("JumpSort", JumpSort);
  read("JumpView", JumpView);
  PrfCloseProfile(ini);
}

void WriteListSetting(HWND owner, const char* key, SHORT value) {
  HINI ini = PrfOpenProfile(MainAnchorBlock, ProfilePath);
  if (!ini) {
    ProfileMissing(owner);
    return;
  }
  const ULONG wide = static_cast<USHORT>(value);
  unsigned char bytes[4] = {static_cast<unsigned char>(wide), static_cast<unsigned char>(wide >> 8), 0, 0};
  if (!PrfWriteProfileData(ini, kApp, key, bytes, sizeof bytes))
    ShowMessage(owner, MB_OK | MB_INFORMATION, "Could not open %s, application may not execute correctly.", ProfilePath);
  PrfCloseProfile(ini);
}

LONG StoredSplitPosition() {
  LONG position = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) / 2;
  if (HINI ini = PrfOpenProfile(MainAnchorBlock, ProfilePath)) {
    LONG stored = 0;
    ULONG size = sizeof stored;
    if (PrfQueryProfileData(ini, kApp, "XJVERTSPLIT", &stored, &size) && size == sizeof stored) position = stored;
    PrfCloseProfile(ini);
  }
  return position;
}

void StoreSplitPosition(LONG position) {
  if (HINI ini = PrfOpenProfile(MainAnchorBlock, ProfilePath)) {
    PrfWriteProfileData(ini, kApp, "XJVERTSPLIT", &position, sizeof position);
    PrfCloseProfile(ini);
  }
}
