// The simulated global heap: the one heap, and its own controls for the desktop's start and
// tests.
#pragma once

#include <cstdint>

#include "platform/heap_state.h"

namespace platform {

// The one heap, held by the platform's state.
Heap& heap();

// Frees every block and sets the budget in bytes.
void heap_reset(uint32_t budget);
uint32_t heap_budget();
uint64_t heap_used();

}  // namespace platform
