// The one PlatformState and the platform's fresh start.
#include "platform/platform_state.h"

#include <cstdlib>

#include "platform/desktop_state.h"
#include "platform/signals.h"

namespace platform {

Heap& heap() { return platform_state().heap; }

PlatformStateHome::PlatformStateHome() : s() {}
PlatformStateHome::~PlatformStateHome() {}

PlatformStateHome g_platform;

void fresh_state() {
  PlatformState& st = g_platform.s;
  delete st.desk;
  for (HeapBlock& b : st.heap.blocks) std::free(b.mem);
  st = PlatformState{};
  add_signal_sources();
}

}  // namespace platform
