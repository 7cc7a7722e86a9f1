// The lines entered at gets during this run, kept in memory only, for the line template and
// recall.
#include <deque>
#include <string>

#include "winio/lineedit.h"

namespace winio {

namespace {
constexpr size_t HISTORY_LINES = 100;
struct Entry {
  std::string line;
  std::u32string typed;  // one code point or 0 for each byte of line
};
std::deque<Entry> g_history;  // oldest first
const std::u32string g_none;
}  // namespace

void history_add(const char* line, const char32_t* typed) {
  if (line[0] == '\0') return;
  const std::string text(line);
  std::u32string codes(typed, text.size());
  // The same bytes again are kept once, with what was typed the last time.
  if (!g_history.empty() && g_history.back().line == text) {
    g_history.back().typed = std::move(codes);
    return;
  }
  g_history.push_back(Entry{text, std::move(codes)});
  if (g_history.size() > HISTORY_LINES) g_history.pop_front();
}

const std::u32string& history_typed(int i) {
  if (i < 0 || i >= winio_histcount()) return g_none;
  return g_history[static_cast<size_t>(i)].typed;
}

void history_reset() { g_history.clear(); }

int winio_histcount() { return static_cast<int>(g_history.size()); }

const char* winio_histline(int i) {
  if (i < 0 || i >= winio_histcount()) return nullptr;
  return g_history[static_cast<size_t>(i)].line.c_str();
}

}  // namespace winio
