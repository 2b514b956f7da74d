// The seam between the layer's two halves, for code that runs with or without
// windows (the program's logic, its tools and their tests): a message queue for a
// thread, and a message box. Such code calls the functions below and links only the
// system half (threads, files, profiles, sockets, sessions), which has no Qt.
//
// Filling: the window half fills both slots when its library is loaded, before main
// runs, so every process that has windows gets the real calls from its first line on.
// A process without the window half keeps them empty. A slot is filled once; a
// second fill replaces the first (one window half per process).
//
// With the window half:
//   PmOpenThreadQueue   = WinInitialize + WinCreateMsgQueue,
//   PmCloseThreadQueue  = WinDestroyMsgQueue + WinTerminate,
//   PmShowMessageBox    = WinMessageBox (a modal box; from another thread the main
//                         thread shows it while the caller waits).
// Without it:
//   PmOpenThreadQueue gives no queue (both handles 0): nothing in the process could
//   take the thread's messages, so it needs none; PmCloseThreadQueue then does
//   nothing. PmShowMessageBox writes the caption and text as one line to stderr and
//   answers as a user would who can only acknowledge: the box's only button
//   (MBID_OK for MB_OK, MBID_ENTER for MB_ENTER), else MBID_ERROR, as for a box that
//   could not be shown.
//
// Tests: a message box hook answers every box instead of showing or writing it, with
// or without windows; WinMessageBox goes through the same hook.
//
// Threads: every call may be made from any thread; the fills happen before main.
#pragma once

#include <functional>

#include "pmtypes.h"

// ---- Thread queues -------------------------------------------------------------------
struct PmThreadQueue {
  HAB hab;
  HMQ hmq;
};
PmThreadQueue PmOpenThreadQueue();
void PmCloseThreadQueue(PmThreadQueue queue);

// ---- Message boxes ---------------------------------------------------------------------
// What a message box was asked to show.
struct PmMessageBoxCall {
  HWND parent;
  HWND owner;
  const char* text;
  const char* caption;
  ULONG id;
  ULONG style;
};
// Returns the MBID_ of the button pressed, as WinMessageBox.
ULONG PmShowMessageBox(const PmMessageBoxCall& call);

using PmMessageBoxHook = std::function<ULONG(const PmMessageBoxCall&)>;
// Installs a hook that answers every message box instead of showing it; an empty
// hook restores the real boxes. Returns the hook it replaces.
PmMessageBoxHook PmSetMessageBoxHook(PmMessageBoxHook hook);

// ---- Filled by the window half -----------------------------------------------------------
struct PmWindowHalfCalls {
  PmThreadQueue (*openThreadQueue)();
  void (*closeThreadQueue)(PmThreadQueue queue);
  // Shows a real box; the hook has been asked before.
  ULONG (*showMessageBox)(const PmMessageBoxCall& call);
};
// `calls` must live as long as the process (a constant of the window half).
void PmFillWindowSeam(const PmWindowHalfCalls* calls);
