// The one PlatformState, and the accessors of what it holds.
#include "platform/platform_state.h"

namespace platform {

StartInfo& start_info() { return platform_state().start_info; }

PlatformStateHome::PlatformStateHome() : s() {}
PlatformStateHome::~PlatformStateHome() {}

PlatformStateHome g_platform;

}  // namespace platform
