// Teaching the program where the browser's URL entry field is when its built-in
// place does not fit the browser at hand: the user types a marker text into the
// field, the search finds the window that shows it, and the path of window ids
// from the browser's frame down to that window becomes the browser's AltLocation.
#pragma once

#include "pmwin.h"

constexpr size_t kIdPathSize = 200;
// Compared without regard to case.
constexpr const char* kAltLocationMarker = "Please Find Me Here";

// The record shared by the caller, the dialog and the search thread.
struct AltSearchRequest {
  char path[kIdPathSize];
  TID thread;  // the running search thread, 0 when none
};

// Runs the dialog; 1 with the id path in path (kIdPathSize bytes) after a
// successful search, else 0 with path unchanged.
ULONG FindAltLocation(HWND owner, char* path);

// The id path from the top-level window down to the first window under root that
// shows marker; 1 with it in path, or 0 after "The URL window was not found.".
ULONG BuildIdPath(HWND owner, HWND root, const char* marker, char* path);

// The first window of the tree under window (window included, depth first, from
// the topmost child) whose text equals text without regard to case; 0 if none.
HWND FindWindowWithText(HWND window, const char* text);

MRESULT AltLocationDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
