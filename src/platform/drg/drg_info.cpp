// Drag information: one block holding the DRAGINFO and its items, known to the
// layer while it lives so that a stale or foreign pointer is refused.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "drg_internal.h"

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_set<PDRAGINFO> live;
};

Registry& registry() {
  static Registry r;
  return r;
}

PDRAGITEM items(PDRAGINFO pdinfo) { return reinterpret_cast<PDRAGITEM>(pdinfo + 1); }

}  // namespace

bool PmDrgIsLive(PDRAGINFO pdinfo) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return pdinfo != nullptr && r.live.count(pdinfo) != 0;
}

PDRAGINFO DrgAllocDraginfo(ULONG cditem) {
  if (cditem == 0 || cditem > 0xFFFFu) return nullptr;
  size_t bytes = sizeof(DRAGINFO) + sizeof(DRAGITEM) * cditem;
  auto* info = static_cast<PDRAGINFO>(std::calloc(1, bytes));
  if (info == nullptr) return nullptr;
  info->cbDraginfo = static_cast<ULONG>(bytes);
  info->cbDragitem = sizeof(DRAGITEM);
  info->usOperation = DO_DEFAULT;
  info->cditem = static_cast<USHORT>(cditem);
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.live.insert(info);
  return info;
}

BOOL DrgFreeDraginfo(PDRAGINFO pdinfo) {
  Registry& r = registry();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    if (pdinfo == nullptr || r.live.erase(pdinfo) == 0) return FALSE;
  }
  std::free(pdinfo);
  return TRUE;
}

BOOL DrgAccessDraginfo(PDRAGINFO pdinfo) { return PmDrgIsLive(pdinfo) ? TRUE : FALSE; }

BOOL DrgSetDragitem(PDRAGINFO pdinfo, PDRAGITEM pditem, ULONG cbBuffer, ULONG iItem) {
  if (!PmDrgIsLive(pdinfo) || pditem == nullptr || cbBuffer != sizeof(DRAGITEM) || iItem >= pdinfo->cditem)
    return FALSE;
  std::memcpy(&items(pdinfo)[iItem], pditem, sizeof(DRAGITEM));
  return TRUE;
}

PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO pdinfo, ULONG iItem) {
  if (!PmDrgIsLive(pdinfo) || iItem >= pdinfo->cditem) return nullptr;
  return &items(pdinfo)[iItem];
}

BOOL DrgDeleteDraginfoStrHandles(PDRAGINFO pdinfo) {
  if (!PmDrgIsLive(pdinfo)) return FALSE;
  for (USHORT i = 0; i < pdinfo->cditem; ++i) {
    DRAGITEM& item = items(pdinfo)[i];
    for (HSTR* h : {&item.hstrType, &item.hstrRMF, &item.hstrContainerName, &item.hstrSourceName, &item.hstrTargetName}) {
      if (*h != 0) DrgDeleteStrHandle(*h);
      *h = 0;
    }
  }
  return TRUE;
}
