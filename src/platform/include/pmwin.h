// Presentation Manager calls of the system layer: anchor blocks, message queues,
// windows, messages, controls, menus, dialogs, message boxes.
#pragma once

#include <functional>

#include "pmtypes.h"

#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

#define WM_USER 0x1000u

// ---- Anchor blocks and message queues ------------------------------------------
HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);

// ---- Message boxes -------------------------------------------------------------
#define MB_OK 0x0000u
#define MB_OKCANCEL 0x0001u
#define MB_RETRYCANCEL 0x0002u
#define MB_ABORTRETRYIGNORE 0x0003u
#define MB_YESNO 0x0004u
#define MB_YESNOCANCEL 0x0005u
#define MB_CANCEL 0x0006u
#define MB_ENTER 0x0007u
#define MB_ENTERCANCEL 0x0008u

#define MB_NOICON 0x0000u
#define MB_CUANOTIFICATION 0x0000u
#define MB_ICONQUESTION 0x0010u
#define MB_ICONEXCLAMATION 0x0020u
#define MB_CUAWARNING 0x0020u
#define MB_ICONASTERISK 0x0030u
#define MB_ICONHAND 0x0040u
#define MB_CUACRITICAL 0x0040u
#define MB_QUERY MB_ICONQUESTION
#define MB_WARNING MB_ICONEXCLAMATION
#define MB_INFORMATION MB_ICONASTERISK
#define MB_CRITICAL MB_ICONHAND
#define MB_ERROR MB_ICONHAND

#define MB_DEFBUTTON1 0x0000u
#define MB_DEFBUTTON2 0x0100u
#define MB_DEFBUTTON3 0x0200u
#define MB_APPLMODAL 0x0000u
#define MB_SYSTEMMODAL 0x1000u
#define MB_HELP 0x2000u
#define MB_MOVEABLE 0x4000u

#define MBID_OK 1u
#define MBID_CANCEL 2u
#define MBID_ABORT 3u
#define MBID_RETRY 4u
#define MBID_IGNORE 5u
#define MBID_YES 6u
#define MBID_NO 7u
#define MBID_HELP 8u
#define MBID_ENTER 9u
#define MBID_ERROR 0xFFFFu

// Shows a modal message box on the calling thread's behalf and returns the MBID_
// of the button pressed.
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle);

// What a message box was asked to show; tests answer boxes through the hook.
struct PmMessageBoxCall {
  HWND parent;
  HWND owner;
  const char* text;
  const char* caption;
  ULONG id;
  ULONG style;
};
using PmMessageBoxHook = std::function<ULONG(const PmMessageBoxCall&)>;
// Installs a hook that answers every message box instead of showing it; an empty
// hook restores the real boxes. Returns the hook it replaces.
PmMessageBoxHook PmSetMessageBoxHook(PmMessageBoxHook hook);
