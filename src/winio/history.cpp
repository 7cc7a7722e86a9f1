// The lines entered at gets, for the line template and recall: in memory, and through the
// store the program gives, beyond the run. Also the lines typed ahead at start.
#include <deque>
#include <string>
#include <utility>

#include "winio/lineedit.h"
#include "winio/winio.h"

namespace winio {

namespace {
constexpr size_t HISTORY_LINES = 100;
std::deque<std::string> g_history;  // oldest first
HistoryStore g_store;               // empty functions: no store, or dropped after a failure
bool g_loaded = false;
std::deque<std::string> g_typeahead;

void push(const std::string& line) {
  g_history.push_back(line);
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
  // Before the lines of this run, which are none at the first gets.
  std::deque<std::string> run = std::move(g_history);
  g_history.clear();
  for (const std::string& l : lines)
    if (!l.empty()) push(l);
  for (const std::string& l : run) push(l);
}

void history_add(const char* line) {
  if (line[0] == '\0') return;
  if (!g_history.empty() && g_history.back() == line) return;
  push(line);
  std::string why;
  if (g_store.save && !g_store.save(line, &why)) drop_store(why);
}

void history_reset() {
  g_history.clear();
  g_store = HistoryStore{};
  g_loaded = false;
  g_typeahead.clear();
}

int winio_histcount() { return static_cast<int>(g_history.size()); }

const char* winio_histline(int i) {
  if (i < 0 || i >= winio_histcount()) return nullptr;
  return g_history[static_cast<size_t>(i)].c_str();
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
