// The desktop as text: a window's lines as it gives them (WM_TB_DUMPTEXT) or as its surface shows
// them, every top-level window's in the --dump format, and the composed screen.
#include "platform/dump.h"

#include "platform/compositor.h"
#include "platform/display/codepages.h"
#include "platform/wm/window_manager.h"

namespace platform {

std::string window_text(HWND h) {
  std::string out;
  if (SendMessage(h, WM_TB_DUMPTEXT, 0, reinterpret_cast<LPARAM>(&out)) != 0) return out;
  Window* w = wnd(h);
  if (!w) return out;
  for (int y = 0; y < w->surface.height; ++y) {
    std::string line;
    for (int x = 0; x < w->surface.width; ++x) {
      const Cell& c = w->surface.cells[static_cast<size_t>(y) * w->surface.width + x];
      if (c.cp != CodePage::Unicode)
        line += static_cast<char>(c.ch);
      else if (!(c.attrs & CELL_WIDE_TAIL))
        append_cell_utf8(&line, c);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  // Blank rows at the bottom are no text.
  while (out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n') out.pop_back();
  if (out == "\n") out.clear();
  return out;
}

std::string dump_text() {
  std::string out;
  auto z = wm().zorder();  // a copy: answering the request must not disturb the walk
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    Window* w = wnd(*it);
    if (!w) continue;
    out += "=== " + w->title + "\n";
    out += window_text(*it);
  }
  return out;
}

std::string screen_dump() { return compositor().screen_text(metrics()); }

}  // namespace platform
