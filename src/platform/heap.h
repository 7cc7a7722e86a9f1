// The global heap's own controls, for the desktop's start and for tests.
#pragma once

#include <cstdint>

namespace platform {

// Frees every block and sets the budget in bytes.
void heap_reset(uint32_t budget);
uint32_t heap_budget();
uint64_t heap_used();

}  // namespace platform
