// The list windows' settings in the program's profile: the sort order
// "JumpSort" and the view "JumpView" (written as 4 bytes, read back from their
// first 2) and the jump list's split bar position "XJVERTSPLIT".
#pragma once

#include "pmtypes.h"

// Reads JumpSort and JumpView; when the profile cannot be opened, says so in a box
// owned by owner and both keep their values.
void ReadListSettings(HWND owner);
// Writes one of the two 16-bit settings as 4 bytes; says so when it cannot.
void WriteListSetting(HWND owner, const char* key, SHORT value);
// The stored split position, or half the system's title bar height without one.
LONG StoredSplitPosition();
void StoreSplitPosition(LONG position);
// Where the split bar goes: a stored value above 70, else half the container's
// width but at least 100.
LONG SplitPosition(LONG stored, LONG containerWidth);
