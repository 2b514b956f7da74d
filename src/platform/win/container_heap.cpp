#include "container_heap.h"

#include <sys/mman.h>

#include <cstdlib>

namespace pmcnr {

struct HeapBlock {
  size_t live;    // items not yet freed
  size_t count;   // items in the block
  size_t stride;  // bytes from one item's head to the next
  size_t mapped;  // bytes of a block mapped by itself, 0 for one from the heap
};

namespace {
constexpr size_t kAlign = 16;
// Blocks from this size on are mapped by themselves and asked for huge pages, so that
// filling 100,000 records takes a few hundred page faults instead of 40,000.
constexpr size_t kMapFrom = size_t{4} << 20;

HeapBlock* newBlock(size_t bytes) {
  if (bytes < kMapFrom) {
    auto* block = static_cast<HeapBlock*>(std::calloc(1, bytes));
    if (block != nullptr) block->mapped = 0;
    return block;
  }
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  madvise(p, bytes, MADV_HUGEPAGE);
  auto* block = static_cast<HeapBlock*>(p);  // fresh mappings are zero-filled
  block->mapped = bytes;
  return block;
}

void freeBlock(HeapBlock* block) {
  if (block->mapped != 0) munmap(block, block->mapped);
  else std::free(block);
}
size_t roundUp(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }
char* firstHead(HeapBlock* block) { return reinterpret_cast<char*>(block + 1); }
static_assert(sizeof(ItemHead) % kAlign == 0);
static_assert(sizeof(HeapBlock) % kAlign == 0);
}  // namespace

CnrHeap::~CnrHeap() {
  for (auto& entry : blocks_) freeBlock(entry.second);
}

bool CnrHeap::allocate(ItemKind kind, size_t bytes, size_t count, void** out) {
  if (count == 0) return false;
  size_t stride = roundUp(sizeof(ItemHead) + bytes);
  if (count > (SIZE_MAX - sizeof(HeapBlock)) / stride) return false;
  // One zero-filled block for all items is far cheaper than one allocation each.
  HeapBlock* block = newBlock(sizeof(HeapBlock) + stride * count);
  if (block == nullptr) return false;
  block->live = count;
  block->count = count;
  block->stride = stride;
  char* base = firstHead(block);
  for (size_t i = 0; i < count; ++i) {
    auto* head = reinterpret_cast<ItemHead*>(base + i * stride);
    head->magic = static_cast<uint32_t>(kind);
    head->block = block;
    out[i] = head + 1;
  }
  blocks_.emplace(base, block);
  return true;
}

ItemHead* CnrHeap::headOf(const void* item, ItemKind kind) const {
  auto* p = static_cast<const char*>(item);
  auto it = blocks_.upper_bound(p);
  if (it == blocks_.begin()) return nullptr;
  --it;
  HeapBlock* block = it->second;
  auto offset = static_cast<size_t>(p - it->first);
  if (offset < sizeof(ItemHead)) return nullptr;
  offset -= sizeof(ItemHead);
  if (offset % block->stride != 0 || offset / block->stride >= block->count) return nullptr;
  auto* head = reinterpret_cast<ItemHead*>(firstHead(block) + offset);
  if (head->magic != static_cast<uint32_t>(kind)) return nullptr;
  return head;
}

void CnrHeap::release(void* item) {
  auto* head = reinterpret_cast<ItemHead*>(static_cast<char*>(item) - sizeof(ItemHead));
  HeapBlock* block = head->block;
  head->magic = 0;
  head->inserted = 0;
  if (--block->live != 0) return;
  blocks_.erase(firstHead(block));
  freeBlock(block);
}

}  // namespace pmcnr
