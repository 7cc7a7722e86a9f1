// The code points typed beside the bytes of a keyboard queue. The ring of bytes is the window's
// as the record describes it; the code points live outside the record and the global heap, in
// a ring of their own with the same indices, made at the first character typed beyond ASCII.
#include <array>
#include <map>
#include <memory>

#include "winio/state.h"

namespace winio {

namespace {

constexpr std::map<const WINIO_WNDDATA*, std::unique_ptr<TypedRing>>& g_typed = g_winio.s.typed;

}  // namespace

void kb_set_typed(const WINIO_WNDDATA* wd, int index, char32_t typed) {
  auto it = g_typed.find(wd);
  if (it == g_typed.end()) {
    if (typed == 0) return;
    it = g_typed.emplace(wd, std::make_unique<TypedRing>()).first;
    it->second->fill(0);
  }
  (*it->second)[static_cast<size_t>(index)] = typed;
}

char32_t kb_typed(const WINIO_WNDDATA* wd, int index) {
  auto it = g_typed.find(wd);
  return it == g_typed.end() ? 0 : (*it->second)[static_cast<size_t>(index)];
}

void kb_forget_typed(const WINIO_WNDDATA* wd) { g_typed.erase(wd); }

}  // namespace winio
