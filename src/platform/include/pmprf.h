// Profile calls: applications -> keys -> byte values, kept in a text file that is
// rewritten atomically and locked against a second writer.
#pragma once

#include "pmtypes.h"

// The user's profile (window positions): $XDG_CONFIG_HOME/lumivane/user.ini, or
// the file named by PM_USER_PROFILE.
#define HINI_PROFILE ((HINI)0)
#define HINI_USERPROFILE ((HINI)0xFFFFFFFEu)
#define HINI_SYSTEMPROFILE ((HINI)0xFFFFFFFDu)

// Opens (creating when missing) the profile file; 0 when it cannot be opened or
// created. Lines of the file that cannot be read do not keep it from opening: the
// queries see every line that can be read, and a write keeps the others as they
// are (PmPrfQueryUnreadLines names them).
HINI PrfOpenProfile(HAB hab, PCSZ pszFileName);
BOOL PrfCloseProfile(HINI hini);

// Copies the stored text (or pszDefault when the key is missing) into pBuffer, cut
// to cchBufferMax - 1 bytes and NUL-terminated. Returns the bytes copied with the NUL.
ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax);
// pszData 0 deletes the key; pszKey 0 deletes the application.
BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);
// On entry *pulBufferLength is the buffer's size; on return, the bytes copied.
// FALSE when the key is missing or the buffer is too small (the first bytes are
// copied all the same).
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLength);
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData, ULONG cchDataLength);
BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);

// The layer's own: the numbers (from 1) of the lines of the profile file that
// cannot be read, in order, the first cMax of them into pulLines. Returns how many
// there are; 0 as well for a handle that is not open.
ULONG PmPrfQueryUnreadLines(HINI hini, PULONG pulLines, ULONG cMax);
