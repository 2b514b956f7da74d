// The memory of one container: records and column descriptions are handed out in
// blocks (one per allocation message) and each item carries a small hidden head,
// so that the container can tell its own items from any other pointer, find an item's
// place in its order at once, and free everything that is left when it is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace pmcnr {

struct HeapBlock;

// Lies just before every item handed out.
struct ItemHead {
  uint32_t magic;     // kind of item while it is allocated, 0 after it is freed
  uint32_t inserted;  // 1 while the item is in the container's order
  HeapBlock* block;
  size_t index;  // place in the container's order while inserted
  size_t reserved;
};

enum class ItemKind : uint32_t { Record = 0x52454343u, Field = 0x46494e46u };

class CnrHeap {
 public:
  CnrHeap() = default;
  ~CnrHeap();
  CnrHeap(const CnrHeap&) = delete;
  CnrHeap& operator=(const CnrHeap&) = delete;

  // `count` zero-filled items of `bytes` bytes each; the pointers go to `out`
  // (count entries). Returns false when the memory is not there.
  bool allocate(ItemKind kind, size_t bytes, size_t count, void** out);
  // The head of an item of this heap of that kind still allocated, else nullptr.
  // Any pointer may be asked about: only this heap's own blocks are read.
  ItemHead* headOf(const void* item, ItemKind kind) const;
  // Frees one item; its block goes when its last item goes.
  void release(void* item);

 private:
  std::map<const char*, HeapBlock*> blocks_;  // by the address of their first item
};

}  // namespace pmcnr
