// Direct manipulation (drag and drop) calls of the system layer: drag information
// with its items, string handles, and the drag itself. A drag reaches other
// programs through the desktop's drag protocol; the items' source names travel as
// plain text, one per line.
#pragma once

#include <functional>
#include <string>

#include "pmtypes.h"

typedef LHANDLE HSTR;

// Operations: what a source allows (fsSupportedOps) and what a drop did.
#define DO_COPYABLE 0x0001u
#define DO_MOVEABLE 0x0002u
#define DO_LINKABLE 0x0004u
#define DO_COPY 0x0010u
#define DO_MOVE 0x0020u
#define DO_LINK 0x0018u
#define DO_DEFAULT 0xBFFEu
#define DO_UNKNOWN 0xBFFFu

// Image kinds of DRAGIMAGE.fl.
#define DRG_ICON 0x00000001u
#define DRG_BITMAP 0x00000002u
#define DRG_POLYGON 0x00000004u
#define DRG_STRETCH 0x00000008u
#define DRG_TRANSPARENT 0x00000010u
#define DRG_CLOSED 0x00000020u

typedef struct _DRAGITEM {
  HWND hwndItem;
  ULONG ulItemID;
  HSTR hstrType;           // e.g. "Plain Text"
  HSTR hstrRMF;            // rendering mechanism and format, e.g. "<DRF_UNKNOWN,DRF_TEXT>"
  HSTR hstrContainerName;
  HSTR hstrSourceName;     // the text the item carries
  HSTR hstrTargetName;
  SHORT cxOffset;
  SHORT cyOffset;
  USHORT fsControl;
  USHORT fsSupportedOps;
} DRAGITEM, *PDRAGITEM;

typedef struct _DRAGINFO {
  ULONG cbDraginfo;
  USHORT cbDragitem;
  USHORT usOperation;
  HWND hwndSource;
  SHORT xDrop;
  SHORT yDrop;
  USHORT cditem;
  USHORT usReserved;
  // cditem DRAGITEMs follow.
} DRAGINFO, *PDRAGINFO;

typedef struct _DRAGIMAGE {
  USHORT cb;
  USHORT cptl;
  LHANDLE hImage;  // a pointer (DRG_ICON) or a bitmap (DRG_BITMAP)
  SIZEL sizlStretch;
  ULONG fl;
  SHORT cxOffset;
  SHORT cyOffset;
} DRAGIMAGE, *PDRAGIMAGE;

// Drag information for `cditem` zero-filled items; 0 when there is no memory.
PDRAGINFO DrgAllocDraginfo(ULONG cditem);
BOOL DrgFreeDraginfo(PDRAGINFO pdinfo);
// Gives this process access to drag information it received; TRUE for live ones.
BOOL DrgAccessDraginfo(PDRAGINFO pdinfo);
BOOL DrgSetDragitem(PDRAGINFO pdinfo, PDRAGITEM pditem, ULONG cbBuffer, ULONG iItem);
PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO pdinfo, ULONG iItem);

// String handles: 0 for no text or no memory.
HSTR DrgAddStrHandle(PCSZ psz);
BOOL DrgDeleteStrHandle(HSTR hstr);
// Deletes the five string handles of every item of the drag information.
BOOL DrgDeleteDraginfoStrHandles(PDRAGINFO pdinfo);
// Copies the text of a handle (cut to cbBuffer - 1 bytes); returns the bytes copied.
ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, PSZ pBuffer);
ULONG DrgQueryStrNameLen(HSTR hstr);

// Runs a modal drag of the items from hwndSource with the first image, until a
// drop or the release of vkTerminate's button. Returns a nonzero window when a
// target took the drop (the container of this program that took it, HWND_DESKTOP
// for a program outside this layer), else 0.
// The drag information of a drop is the target's: the layer releases it with its
// string handles when the drop has been delivered.
HWND DrgDrag(HWND hwndSource, PDRAGINFO pdinfo, PDRAGIMAGE pdimg, ULONG cdimg, LONG vkTerminate, PVOID pRsvd);

// Whether a DrgDrag of this program runs now.
bool PmDrgDragRunning();
// Delivers the running DrgDrag to the container `target` as the pointer at x, y of
// it (PM coordinates) does: CN_DRAGOVER to the owner and, when `drop` and the owner
// answered DOR_DROP, CN_DROP; DrgDrag then returns `target`. Gives the operation
// the owner takes (DO_COPY, DO_MOVE), 0 when it refuses or no drag runs. The
// containers call it from their drop events; a drag hook calls it to drop display-free.
USHORT PmDeliverDrag(HWND target, LONG x, LONG y, bool drop);

// What a drag offers, for the test hook.
struct PmDragCall {
  HWND source;
  std::string text;       // what a target receives as plain text
  USHORT supportedOps;    // DO_COPYABLE | DO_MOVEABLE | DO_LINKABLE of all items
  ULONG items;
  LHANDLE image;          // the first image's handle, 0 without one
  LONG vkTerminate;
};
// Answers with the operation done (DO_COPY, DO_MOVE, DO_LINK) or 0 for no drop.
using PmDragHook = std::function<USHORT(const PmDragCall&)>;
// Installs a hook that answers every drag instead of running it; an empty hook
// restores real drags. Returns the hook it replaces.
PmDragHook PmSetDragHook(PmDragHook hook);

// Test hook for WinGetKeyState: answers the state of a virtual key (0x8000 while
// down) instead of the keyboard and mouse; an empty hook restores them. Returns the
// hook it replaces.
using PmKeyStateHook = std::function<LONG(LONG vkey)>;
PmKeyStateHook PmSetKeyStateHook(PmKeyStateHook hook);
