// Scroll bar state of a window; the compositor draws it and input.cpp turns clicks on it into
// WM_HSCROLL and WM_VSCROLL.
#include <algorithm>

#include "platform/wm/window_manager.h"

namespace win {
using namespace platform;

static ScrollBar* bar_of(HWND hwnd, int bar) {
  Window* w = wnd(hwnd);
  if (!w) return nullptr;
  return bar == SB_HORZ ? &w->hscroll : bar == SB_VERT ? &w->vscroll : nullptr;
}

void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL) {
  ScrollBar* s = bar_of(hwnd, bar);
  if (!s) return;
  s->min = min;
  s->max = std::max(min, max);
  s->pos = std::clamp(s->pos, s->min, s->max);
  wm().damaged(hwnd, Damage::ScrollBar);
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL) {
  ScrollBar* s = bar_of(hwnd, bar);
  if (!s) return 0;
  int old = s->pos;
  s->pos = std::clamp(pos, s->min, s->max);
  wm().damaged(hwnd, Damage::ScrollBar);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  ScrollBar* s = bar_of(hwnd, bar);
  return s ? s->pos : 0;
}

void GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
  ScrollBar* s = bar_of(hwnd, bar);
  if (min) *min = s ? s->min : 0;
  if (max) *max = s ? s->max : 0;
}

}  // namespace win
