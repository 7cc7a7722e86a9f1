// The lines entered at gets, for the line template and recall: in memory, and through the
// store the program gives, beyond the run. Also the lines typed ahead at start.
#include <deque>
#include <string>
#include <utility>

#include "winio/lineedit.h"
#include "winio/line_text.h"
#include "winio/state.h"
#include "winio/winio.h"

namespace winio {

namespace {
constexpr size_t HISTORY_LINES = 100;
using Entry = HistoryEntry;
constexpr std::deque<Entry>& g_history = g_winio.s.history;  // oldest first
const std::u32string g_none;
constexpr HistoryStore& g_store = g_winio.s.history_store;
constexpr bool& g_loaded = g_winio.s.history_loaded;
constexpr std::deque<std::string>& g_typeahead = g_winio.s.typeahead;

void push(Entry e) {
  g_history.push_back(std::move(e));
  if (g_history.size() > HISTORY_LINES) g_history.pop_front();
}

// The store failed: said once, and not used again this run.
void drop_store(const std::string& why) {
  auto report = std::move(g_store.report);
  g_store = HistoryStore{};
  if (report) report(why);
}

}  // namespace

void winio_sethiststore(HistoryStore store) {
  g_store = std::move(store);
  g_loaded = false;
}

void history_open() {
  if (g_loaded) return;
  g_loaded = true;
  if (!g_store.load) return;
  std::vector<std::string> lines;
  std::string why;
  if (!g_store.load(&lines, &why)) {
    drop_store(why);
    return;
  }
  // Before the lines of this run, which are none at the first gets. A stored line is UTF-8; one
  // written before the file held UTF-8 keeps its bytes, with no code points.
  std::deque<Entry> run = std::move(g_history);
  g_history.clear();
  for (const std::string& l : lines) {
    Entry e;
    utf8_to_line(l, &e.line, &e.typed);
    if (!e.line.empty()) push(std::move(e));
  }
  for (Entry& e : run) push(std::move(e));
}

void history_add(const char* line, const char32_t* typed) {
  if (line[0] == '\0') return;
  const std::string text(line);
  std::u32string codes(typed, text.size());
  // The same bytes again are kept once, with what was typed the last time.
  if (!g_history.empty() && g_history.back().line == text) {
    g_history.back().typed = std::move(codes);
    return;
  }
  push(Entry{text, std::move(codes)});
  std::string why;
  if (g_store.save && !g_store.save(line_to_utf8(line, text.size(), typed), &why)) drop_store(why);
}

const std::u32string& history_typed(int i) {
  if (i < 0 || i >= winio_histcount()) return g_none;
  return g_history[static_cast<size_t>(i)].typed;
}

int winio_histcount() { return static_cast<int>(g_history.size()); }

const char* winio_histline(int i) {
  if (i < 0 || i >= winio_histcount()) return nullptr;
  return g_history[static_cast<size_t>(i)].line.c_str();
}

void winio_typeahead(std::vector<std::string> lines) {
  for (std::string& l : lines) g_typeahead.push_back(std::move(l));
}

bool typeahead_next(std::string* line) {
  if (g_typeahead.empty()) return false;
  *line = std::move(g_typeahead.front());
  g_typeahead.pop_front();
  return true;
}

}  // namespace winio
