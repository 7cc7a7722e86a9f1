// The simulated global heap: its blocks, and its own controls for the desktop's start and tests.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A block of the simulated global heap (heap.cpp).
struct HeapBlock {
  void* mem = nullptr;
  uint32_t size = 0;
  int locks = 0;
};

struct Heap {
  uint32_t budget = 64u << 20;
  uint64_t used = 0;
  std::vector<HeapBlock> blocks = std::vector<HeapBlock>(1);  // handle 0 is none
  uint16_t next = 1;
};

// The one heap, held by the platform's state.
Heap& heap();

// Frees every block and sets the budget in bytes.
void heap_reset(uint32_t budget);
uint32_t heap_budget();
uint64_t heap_used();

}  // namespace platform
