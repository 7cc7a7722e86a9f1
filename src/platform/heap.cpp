// The simulated global heap: blocks with 16-bit handles drawn against a byte budget, so that a
// small budget makes every "memory short" path reachable.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/heap.h"
#include "platform/platform_state.h"
#include "platform/win.h"

namespace platform {

Heap& heap() { return platform_state().heap; }

namespace {

using Block = HeapBlock;

// Null for handle 0, a number beyond the table or a freed slot. The pointer goes into the blocks
// vector, so it holds only until GlobalAlloc grows the table or heap_reset replaces it.
Block* block(win::HGLOBAL h) {
  auto& b = heap().blocks;
  if (h == 0 || h >= b.size() || !b[h].mem) return nullptr;
  return &b[h];
}

// Blocks are charged in 16-byte units plus a header, as a real heap would.
uint64_t charge(uint32_t bytes) { return (static_cast<uint64_t>(bytes) + 15) / 16 * 16 + 16; }

}  // namespace

// Handles start again from 1 afterwards, so one kept from before the reset may come to name a new
// block.
void heap_reset(uint32_t budget) {
  Heap& h = heap();
  for (auto& b : h.blocks) std::free(b.mem);
  h = Heap{};
  h.budget = budget;
}

uint32_t heap_budget() { return heap().budget; }
uint64_t heap_used() { return heap().used; }

}  // namespace platform

namespace win {
using namespace platform;

// The charge, not the size, must fit the budget: 100 bytes cost 112 + 16 = 128, and 0 bytes still
// cost 16. Nothing is charged until both memory and a handle are found.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  Heap& h = heap();
  uint64_t cost = charge(bytes);
  if (h.used + cost > h.budget) return 0;
  // Only GMEM_ZEROINIT promises zeroed bytes; a block never moves in host memory.
  size_t n = std::max<DWORD>(bytes, 1);
  void* mem = (flags & GMEM_ZEROINIT) ? std::calloc(1, n) : std::malloc(n);
  if (!mem) return 0;
  uint16_t id = 0;
  // The search goes on from the last handle given, so a freed number is not reused until next has
  // wrapped from 65535 to 1. The 65535 tries cover every handle once; id stays 0 when all are
  // taken.
  for (size_t tries = 1; tries < 65536; ++tries) {
    uint16_t cand = h.next;
    h.next = static_cast<uint16_t>(h.next + 1);
    if (h.next == 0) h.next = 1;
    if (cand >= h.blocks.size()) {
      h.blocks.resize(static_cast<size_t>(cand) + 1);
      id = cand;
      break;
    }
    if (!h.blocks[cand].mem) {
      id = cand;
      break;
    }
  }
  if (id == 0) {
    std::free(mem);
    return 0;
  }
  // The size is stored as asked, unrounded: GlobalFree and GlobalReAlloc work out the same charge
  // from it again.
  h.blocks[id] = Block{mem, bytes, 0};
  h.used += cost;
  return id;
}

void* GlobalLock(HGLOBAL hg) {
  Block* b = block(hg);
  if (!b) return nullptr;
  ++b->locks;
  return b->mem;
}

// TRUE means locks remain: after two locks the first unlock gives TRUE, the second FALSE. An
// invalid handle gives FALSE too.
BOOL GlobalUnlock(HGLOBAL hg) {
  Block* b = block(hg);
  if (!b) return FALSE;
  if (b->locks > 0) --b->locks;
  return b->locks > 0;
}

HGLOBAL GlobalReAlloc(HGLOBAL hg, DWORD bytes, UINT flags) {
  Heap& h = heap();
  Block* b = block(hg);
  if (!b) return 0;
  uint64_t old_cost = charge(b->size), new_cost = charge(bytes);
  // Only growth is held against the budget: 100 to 200 bytes needs 224 - 128 = 96 more, 100 to 112
  // needs none.
  if (new_cost > old_cost && h.used + (new_cost - old_cost) > h.budget) return 0;
  // On failure the old block and its charge stay as they were. On success the bytes may have
  // moved, so a pointer from an earlier GlobalLock must be fetched again.
  void* mem = std::realloc(b->mem, std::max<DWORD>(bytes, 1));
  if (!mem) return 0;
  if ((flags & GMEM_ZEROINIT) && bytes > b->size) std::memset(static_cast<char*>(mem) + b->size, 0, bytes - b->size);
  b->mem = mem;
  b->size = bytes;
  h.used = h.used - old_cost + new_cost;
  return hg;
}

// Finds only a block's exact start address, by a walk over the whole table; a pointer into its
// middle gives 0.
HGLOBAL GlobalHandle(const void* p) {
  if (!p) return 0;
  auto& bs = heap().blocks;
  for (size_t i = 1; i < bs.size(); ++i)
    if (bs[i].mem == p) return static_cast<HGLOBAL>(i);
  return 0;
}

// Returns 0 when freed and the handle itself when it names no block. The charge is given back
// before the slot is blanked, as it is worked out from the size.
HGLOBAL GlobalFree(HGLOBAL hg) {
  Heap& h = heap();
  Block* b = block(hg);
  if (!b) return hg;
  h.used -= charge(b->size);
  std::free(b->mem);
  *b = Block{};
  return 0;
}

DWORD GlobalSize(HGLOBAL hg) {
  Block* b = block(hg);
  return b ? b->size : 0;
}

DWORD GetFreeSpace(UINT) {
  Heap& h = heap();
  return h.used >= h.budget ? 0 : static_cast<DWORD>(h.budget - h.used);
}

DWORD GlobalCompact(DWORD) { return GetFreeSpace(0); }

}  // namespace win
