// Progress of long work in a window's caption. The caller is in the middle of its work and may
// not pump messages for a long time, so a change is presented at once (the compositor still
// sends at most one frame each 16 ms).
#include <algorithm>
#include <string>

#include "platform/compositor.h"
#include "platform/wm/window_manager.h"

namespace win {
using namespace platform;

BOOL SetWindowProgress(HWND h, int permille, const char* figure) {
  Window* w = wnd(h);
  if (!w) return FALSE;
  const int p = permille < 0 ? -1 : std::min(permille, 1000);
  const std::string f = p < 0 || !figure ? std::string() : std::string(figure);
  if (p == w->progress_permille && f == w->progress_figure) return TRUE;
  w->progress_permille = p;
  w->progress_figure = f;
  wm().damaged(h, Damage::Caption);
  present(false);
  return TRUE;
}

}  // namespace win
