// The system half's side of the seam of pmseam.h: the slot the window half fills,
// the message box hook, and the plain forms for a process without windows.
#include "pmseam.h"

#include <atomic>
#include <cstdio>

#include "pmhook_internal.h"
#include "pmwin.h"

namespace {

std::atomic<const PmWindowHalfCalls*> windowHalf{nullptr};
PmHookSlot<PmMessageBoxHook> hookSlot;

// A box nobody sees: one line on stderr, answered by its only button.
ULONG ReportOnStderr(const PmMessageBoxCall& call) {
  const char* caption = call.caption ? call.caption : "";
  std::fprintf(stderr, "%s%s%s\n", caption, caption[0] ? ": " : "", call.text ? call.text : "");
  std::fflush(stderr);
  switch (call.style & 0x000Fu) {
    case MB_OK: return MBID_OK;
    case MB_ENTER: return MBID_ENTER;
    default: return MBID_ERROR;
  }
}

}  // namespace

void PmFillWindowSeam(const PmWindowHalfCalls* calls) { windowHalf.store(calls); }

PmThreadQueue PmOpenThreadQueue() {
  const PmWindowHalfCalls* calls = windowHalf.load();
  return calls ? calls->openThreadQueue() : PmThreadQueue{0, 0};
}

void PmCloseThreadQueue(PmThreadQueue queue) {
  const PmWindowHalfCalls* calls = windowHalf.load();
  if (calls) calls->closeThreadQueue(queue);
}

PmMessageBoxHook PmSetMessageBoxHook(PmMessageBoxHook hook) { return hookSlot.Set(std::move(hook)); }

ULONG PmShowMessageBox(const PmMessageBoxCall& call) {
  if (PmMessageBoxHook hook = hookSlot.Get()) return hook(call);
  const PmWindowHalfCalls* calls = windowHalf.load();
  return calls ? calls->showMessageBox(call) : ReportOnStderr(call);
}
