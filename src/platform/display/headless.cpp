/*
 * Counts one byte per column of each dirty row and keeps no copy of the screen.
 */
#include "platform/display/headless.h"

namespace platform {

void HeadlessDisplay::present(const Screen& screen, const std::vector<bool>& dirty) {
  for (size_t y = 0; y < dirty.size(); ++y)
    if (dirty[y]) counters_.bytes_written += static_cast<uint64_t>(screen.cols);
}

}  // namespace platform
