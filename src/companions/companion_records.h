// The records the program hands the companion libraries (PELLIMAR, TAVRILE, SORBIN,
// DOVENTA) and the URL source editing add-on. They lie outside the program, so each
// layout is fixed: the field order and the widths of texts and integers are those
// of the original 32-bit records. Handles stay 32-bit; addresses are pointer-sized
// and aligned, so on 64-bit Linux the offsets after the first address move (and
// each record grows) by what the wider addresses take. companion_records_test pins
// every offset.
//
// Every record is zero-filled before use (value-initialise it: `FolderRequest r{};`);
// texts are NUL-terminated and cut to their width (CopyField).
//
// A window slot handed over is the address of one of the main window's slots: the
// library writes its window's handle there while the window is open and 0 when it
// closes; the program never clears it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>

#include "pmtypes.h"
#include "text.h"

// The main window's slot type (WindowSlot of program_state.h), named here too so
// that the libraries need nothing of the program but this header.
using CompanionSlot = std::atomic<HWND>;
static_assert(sizeof(CompanionSlot) == sizeof(HWND) && CompanionSlot::is_always_lock_free,
              "a slot is a plain 32-bit handle in memory");

// Copies text (none: empty) into a fixed-width field, cut to width - 1 bytes
// without splitting a UTF-8 character, and NUL-terminated.
template <size_t N>
void CopyField(char (&field)[N], const char* text) {
  CopyText(field, N, text ? text : "");
}

// The folder request: ChooseBookmarkFolder and OpenFolderList (PELLIMAR 5 and 14).
// The list windows fill the texts up to the first books directory and the owner.
struct FolderRequest {
  char profilePath[251];    // 0
  char programDir[251];     // 251
  char folderDir[501];      // 502: the books directory; on return the directory of the chosen folder
  char booksDir[501];       // 1003
  char agentDir[501];       // 1504
  char cacheDir[501];       // 2005
  char logDir[752];         // 2506
  char folderName[202];     // 3258: on return the chosen folder's directory name
  HWND owner;               // 3460
  ULONG reserved1;          // 3464
  HWND mainWindow;          // 3468
  CompanionSlot* agentSlot;         // 3472
  CompanionSlot* nicknameListSlot;  // 3476 (32-bit)
  char reserved2[8];                // 3480 (32-bit)
  CompanionSlot* folderListSlot;    // 3488 (32-bit)
};

// The nickname list request: OpenNicknameList (PELLIMAR 21).
struct NicknameListRequest {
  char reserved1[255];      // 0
  char profilePath[251];    // 255
  char programDir[501];     // 506
  char logDir[501];         // 1007
  char cacheDir[501];       // 1508
  char agentDir[511];       // 2009
  HWND mainWindow;          // 2520
  CompanionSlot* agentSlot;         // 2524 (32-bit)
  CompanionSlot* nicknameListSlot;  // 2528 (32-bit)
  char reserved2[96];               // 2532 (32-bit)
};

// The nickname request: CreateNickname (PELLIMAR 22), from a list record.
struct NicknameRequest {
  char reserved1[56];       // 0
  char profilePath[251];    // 56
  char programDir[501];     // 307
  char agentDir[501];       // 808
  char cacheDir[501];       // 1309
  char logDir[501];         // 1810
  char title[101];          // 2311
  char url[822];            // 2412
  char userId[31];          // 3234
  char password[47];        // 3265
  CompanionSlot* nicknameListSlot;  // 3312
  HWND mainWindow;                  // 3316 (32-bit)
};

// The folder icon request: SetFolderIcon (TAVRILE 1).
struct FolderIconRequest {
  const char* iconPath;     // 0
  const char* folderDir;    // 4 (32-bit): the folder's own directory
  char reserved[16];        // 8 (32-bit)
};

// The agent request: OpenAgentWindow, MinePage, StartCacheUp (SORBIN 19, 4, 5) and
// CreateAgentFromList (PELLIMAR 25).
struct AgentRequest {
  HWND client;              // 0: the main toolbar's client, or the list window
  CompanionSlot* slot;      // 4 (32-bit): the caller's handle slot
  ULONG zero1;              // 8 (32-bit)
  char programDir[251];     // 12 (32-bit)
  char profilePath[251];    // 263: offsets from here on are the 32-bit ones
  char agentDir[251];       // 514: for a CacheUp, the cache directory
  char cacheDir[251];       // 765
  char zero2[251];          // 1016
  char title[101];          // 1267
  char url[251];            // 1368: for a CacheUp, the URL list file
  char likeHtm[201];        // 1619: PMLikeHtm
  char likeZip[201];        // 1820: PMLikeZip
  char proxyServer[801];    // 2021
  char proxyPort[5];        // 2822
  char proxyIgnore[8010];   // 2827
  char reserved[3];         // 10837
  LONG proxyEnabled;        // 10840
  char* agentArgument;      // 10844: the command-line argument
  LONG optionIp;            // 10848
  LONG optionBp;            // 10852
};

// The search request: SearchLogs (DOVENTA 1). No address: one layout everywhere.
struct SearchRequest {
  HWND window;              // 0: the asking window
  char programDir[251];     // 4
  char profilePath[251];    // 255
  char resultPath[254];     // 506
};

// The request of the URL source editing add-on (command 467).
struct SourceEditRequest {
  char url[800];            // 0: the browser's URL field, empty without a browser
  char programDir[251];     // 800
  char logDir[251];         // 1051
  char profilePath[251];    // 1302
  char proxyServer[801];    // 1553
  char proxyPort[5];        // 2354
  char ftpServer[801];      // 2359
  char ftpPort[5];          // 3160
  char proxyIgnore[203];    // 3165: at most the first 202 characters
  LONG proxyEnabled;        // 3368
  HWND mainWindow;          // 3372
  ULONG zero;               // 3376
  CompanionSlot* editorSlot;  // 3380 (32-bit)
};
