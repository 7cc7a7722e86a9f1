// The simulated global heap's state: its blocks and its budget. The platform's state holds the
// one heap (platform_state.h); heap.cpp works it.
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

}  // namespace platform
