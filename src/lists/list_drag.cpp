#include "list_drag.h"

#include <cstdio>

#include "list_commands.h"
#include "pmdrg.h"

void DragSelectedUrls(HWND client) {
  const bool ctrl = (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000) != 0;
  const bool shift = (WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000) != 0;
  const HWND container = WinWindowFromID(client, kListContainer);
  const std::vector<UrlRecord*> selected = SelectedRecords(container);
  if (selected.empty()) return;
  PDRAGINFO info = DrgAllocDraginfo(static_cast<ULONG>(selected.size()));
  if (!info) return;
  info->hwndSource = client;
  for (size_t i = 0; i < selected.size(); ++i) {
    const UrlTexts& t = selected[i]->texts;
    char when[sizeof t.date + sizeof t.time + 1];
    std::snprintf(when, sizeof when, "%s %s", t.date, t.time);
    DRAGITEM item{};
    item.hwndItem = container;
    item.ulItemID = 5454;
    item.hstrType = DrgAddStrHandle("Plain Text");
    item.hstrRMF = DrgAddStrHandle("<DRF_UNKNOWN,DRF_TEXT>");
    item.hstrContainerName = DrgAddStrHandle(t.title);
    item.hstrSourceName = DrgAddStrHandle(t.url);
    item.hstrTargetName = DrgAddStrHandle(when);
    item.fsSupportedOps = shift ? DO_MOVEABLE : DO_COPYABLE;
    DrgSetDragitem(info, &item, sizeof item, static_cast<ULONG>(i));
  }
  DRAGIMAGE image{};
  image.cb = sizeof image;
  image.hImage = ListPointer(selected.size() == 1 ? kDragOnePointer : kDragManyPointer);
  image.fl = DRG_ICON;
  if (!DrgDrag(client, info, &image, 1, VK_BUTTON2, nullptr)) {
    // Nothing took the drop: the drag information is still ours.
    DrgAccessDraginfo(info);
    DrgDeleteDraginfoStrHandles(info);
    DrgFreeDraginfo(info);
    return;
  }
  if (shift && !ctrl) StartListWorker(client, ListWorker::Delete);
}
