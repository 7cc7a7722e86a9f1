// The slide area of a text buffer: discarding moves the text's base instead of the text.
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "winio/state.h"

namespace winio {

namespace {

// The text is moved once per SLIDE_BLOCKS - 1 blocks of discarded bytes at most.
constexpr uint32_t SLIDE_BLOCKS = 8;

// Never destroyed at exit: a window may still be freed by an exit handler.
std::unordered_map<const WINIO_WNDDATA*, Slide>& slides() { return g_winio.s.slides; }

// The record's area while its text lies there, else null.
Slide* slide_of(const WINIO_WNDDATA* wd) {
  auto it = slides().find(wd);
  if (it == slides().end()) return nullptr;
  Slide& s = it->second;
  return wd->block >= s.area.get() && wd->block < s.area.get() + s.size ? &s : nullptr;
}

}  // namespace

void drop_front(WINIO_HWND wd, uint32_t cDiscard) {
  Slide* s = slide_of(wd);
  if (s == nullptr) {
    forget_slide(wd);
    const uint32_t size = SLIDE_BLOCKS * static_cast<uint32_t>(wd->bufsize);
    if (char* area = static_cast<char*>(std::malloc(size))) {
      std::memcpy(area, wd->block, wd->bufsize);
      s = &(slides()[wd] = Slide{wd->block, std::unique_ptr<char[], FreeArea>(area), size});
      wd->block = area;
    }
  }
  if (s == nullptr) {
    const Pos old_end = fpBuffer + wd->bufused;
    std::memmove(wd->block + fpBuffer, wd->block + fpBuffer + cDiscard, old_end - cDiscard);
    std::memset(wd->block + old_end - cDiscard + 1, 0, cDiscard);
    return;
  }
  char* next = wd->block + cDiscard;
  if (next + wd->bufsize > s->area.get() + s->size) {
    std::memmove(s->area.get(), next, wd->bufsize - cDiscard);
    next = s->area.get();
  }
  std::memset(next + wd->bufsize - cDiscard, 0, cDiscard);
  wd->block = next;
}

uint32_t slide_base(const WINIO_WNDDATA* wd) {
  const Slide* s = slide_of(wd);
  return s != nullptr ? static_cast<uint32_t>(wd->block - s->area.get()) : 0;
}

uint32_t slide_after_drop(const WINIO_WNDDATA* wd, uint32_t base, uint32_t c) {
  const uint64_t size = SLIDE_BLOCKS * static_cast<uint64_t>(wd->bufsize);
  return static_cast<uint64_t>(base) + c + wd->bufsize > size ? 0 : base + c;
}

char* slide_to(WINIO_HWND wd, uint32_t base) {
  Slide* s = slide_of(wd);
  if (s == nullptr) {
    forget_slide(wd);
    const uint32_t size = SLIDE_BLOCKS * static_cast<uint32_t>(wd->bufsize);
    char* area = static_cast<char*>(std::malloc(size));
    if (area == nullptr) return wd->block;
    s = &(slides()[wd] = Slide{wd->block, std::unique_ptr<char[], FreeArea>(area), size});
  }
  wd->block = s->area.get() + base;
  return wd->block;
}

void come_home(WINIO_HWND wd) {
  Slide* s = slide_of(wd);
  if (s == nullptr) return;
  std::memcpy(s->home, wd->block, wd->bufsize);
  wd->block = s->home;
  forget_slide(wd);
}

void forget_slide(const WINIO_WNDDATA* wd) {
  auto it = slides().find(wd);
  if (it == slides().end()) return;
  slides().erase(it);  // frees the area
}

const char* slide_area(const WINIO_WNDDATA* wd, uint32_t* size) {
  const Slide* s = slide_of(wd);
  *size = s != nullptr ? s->size : 0;
  return s != nullptr ? s->area.get() : nullptr;
}

}  // namespace winio
