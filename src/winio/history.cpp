// The lines entered at gets during this run, kept in memory only, for the line template and
// recall.
#include <deque>
#include <string>

#include "winio/lineedit.h"

namespace winio {

namespace {
constexpr size_t HISTORY_LINES = 100;
std::deque<std::string> g_history;  // oldest first
}  // namespace

void history_add(const char* line) {
  if (line[0] == '\0') return;
  if (!g_history.empty() && g_history.back() == line) return;
  g_history.emplace_back(line);
  if (g_history.size() > HISTORY_LINES) g_history.pop_front();
}

void history_reset() { g_history.clear(); }

int winio_histcount() { return static_cast<int>(g_history.size()); }

const char* winio_histline(int i) {
  if (i < 0 || i >= winio_histcount()) return nullptr;
  return g_history[static_cast<size_t>(i)].c_str();
}

}  // namespace winio
