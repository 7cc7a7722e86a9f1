// Drawing: device contexts on window surfaces, update rectangles, BeginPaint/EndPaint,
// TextOut, ScrollWindow, stock objects and metrics.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/desktop_metrics.h"
#include "platform/message_queue.h"
#include "platform/wm/painting.h"
#include "platform/wm/window_manager.h"

namespace platform {

namespace {

// Stock object handles: fonts keep their stock ids, the white brush is 0x100.
constexpr HGDIOBJ WHITE_BRUSH_HANDLE = 0x100;

using DC = DeviceContext;

std::vector<DC>& dcs() { return wm().dcs(); }

DC* dc_of(HDC h) {
  if (h == 0 || h > dcs().size()) return nullptr;
  DC* dc = &dcs()[h - 1];
  return dc->in_use ? dc : nullptr;
}

HDC new_dc(HWND hwnd, bool paint, const RECT& clip) {
  auto& v = dcs();
  for (size_t i = 0; i < v.size(); ++i)
    if (!v[i].in_use) {
      v[i] = DC{hwnd, true, paint, clip, SYSTEM_FIXED_FONT};
      return static_cast<HDC>(i + 1);
    }
  v.push_back(DC{hwnd, true, paint, clip, SYSTEM_FIXED_FONT});
  return static_cast<HDC>(v.size());
}

// The client area in units. Its surface holds one cell per font cell: unit (x, y) lies in
// cell (x / cxFont, y / cyFont); on cell displays the two are the same.
RECT client_extent(const Window& w) {
  RECT c = layout_of(w).client;
  return RECT{0, 0, c.right - c.left, c.bottom - c.top};
}

int font_w() { return std::max(1, metrics().cxFont); }
int font_h() { return std::max(1, metrics().cyFont); }

// At least n blank client cells of code page cp, to copy rows from: a block copy, where
// filling stores each field of each cell.
const Cell* blank_cells(size_t n, CodePage cp) {
  // Never destroyed: windows still paint while the exit handlers run (the final wait). A cache
  // of blank rows, only ever grown: nothing in it matters between calls.
  static auto* rows = new std::array<std::vector<Cell>, 2>;
  std::vector<Cell>& row = (*rows)[cp == CodePage::Oem ? 1 : 0];
  if (row.size() < n) row.assign(std::max<size_t>(n, 256), Cell{' ', cp, Role::Client});
  return row.data();
}

void fill(Window& w, const RECT& r) {
  RECT c = rect_intersect(r, client_extent(w));
  if (rect_empty(c)) return;
  const int fw = font_w(), fh = font_h();
  if (fw == 1 && fh == 1) {
    // A cell a unit: whole rows copied from a blank one.
    const size_t n = static_cast<size_t>(c.right - c.left);
    const Cell* blank = blank_cells(n, CodePage::Ansi);
    Cell* row = w.surface.at(c.left, c.top);
    for (int y = c.top; y < c.bottom; ++y, row += w.surface.width)
      std::memcpy(static_cast<void*>(row), blank, n * sizeof(Cell));
    return;
  }
  for (int y = c.top / fh; y < (c.bottom + fh - 1) / fh; ++y)
    for (int x = c.left / fw; x < (c.right + fw - 1) / fw; ++x)
      if (Cell* cell = w.surface.at(x, y)) *cell = Cell{' ', CodePage::Ansi, Role::Client};
}

}  // namespace

void invalidate_client(Window& w, const RECT* r, bool erase) {
  RECT all = client_extent(w);
  RECT add = r ? rect_intersect(*r, all) : all;
  if (rect_empty(add)) return;
  w.update = w.has_update ? rect_union(w.update, add) : add;
  w.has_update = true;
  w.update_erase = w.update_erase || erase;
}

// The window to paint next: topmost first, so what the user sees settles first.
bool find_paint_window(HWND* out) {
  for (HWND h : wm().zorder()) {
    Window* w = wnd(h);
    if (w && w->has_update && !w->destroying) {
      *out = h;
      return true;
    }
  }
  return false;
}

}  // namespace platform

namespace win {
using namespace platform;

HDC GetDC(HWND hwnd) {
  Window* w = wnd(hwnd);
  if (!w) return 0;
  return new_dc(hwnd, false, client_extent(*w));
}

int ReleaseDC(HWND, HDC hdc) {
  DC* dc = dc_of(hdc);
  if (!dc) return 0;
  dc->in_use = false;
  return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = wnd(hwnd);
  if (!w || !ps) return 0;
  RECT r = w->has_update ? w->update : RECT{0, 0, 0, 0};
  bool erase = w->update_erase;
  w->has_update = false;
  w->update_erase = false;
  w->update = RECT{0, 0, 0, 0};
  if (erase) fill(*w, r);
  surface_written(*w);
  ps->hdc = new_dc(hwnd, true, r);
  ps->fErase = erase ? FALSE : TRUE;  // erased already: nothing left for the window to erase
  ps->rcPaint = r;
  return ps->hdc;
}

void EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (!ps) return;
  DC* dc = dc_of(ps->hdc);
  if (dc) dc->in_use = false;
}

void InvalidateRect(HWND hwnd, const RECT* r, BOOL erase) {
  Window* w = wnd(hwnd);
  if (!w) return;
  invalidate_client(*w, r, erase != 0);
}

void ValidateRect(HWND hwnd, const RECT* r) {
  Window* w = wnd(hwnd);
  if (!w || !w->has_update) return;
  if (!r) {
    w->has_update = false;
    w->update_erase = false;
    return;
  }
  // A rectangle covering the whole update area clears it; a partial one leaves it.
  RECT u = w->update;
  if (r->left <= u.left && r->top <= u.top && r->right >= u.right && r->bottom >= u.bottom) {
    w->has_update = false;
    w->update_erase = false;
  }
}

BOOL GetUpdateRect(HWND hwnd, RECT* r, BOOL) {
  Window* w = wnd(hwnd);
  if (!w) return FALSE;
  if (r) *r = w->has_update ? w->update : RECT{0, 0, 0, 0};
  return w->has_update;
}

void UpdateWindow(HWND hwnd) {
  Window* w = wnd(hwnd);
  if (w && w->has_update) SendMessage(hwnd, WM_PAINT, 0, 0);
}

// Moves the client pixels; the strip uncovered is invalidated and erased, and a pending update
// area moves with the pixels.
void ScrollWindow(HWND hwnd, int dx, int dy, const RECT*, const RECT*) {
  Window* w = wnd(hwnd);
  if (!w) return;
  Surface& s = w->surface;
  if (dx == 0 && dy == 0) return;
  const int cdx = dx / font_w(), cdy = dy / font_h();  // whole cells: text moves by cxChar, cyChar
  std::vector<Cell> old = s.cells;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      int sx = x - cdx, sy = y - cdy;
      Cell c{' ', CodePage::Ansi, Role::Client};
      if (sx >= 0 && sy >= 0 && sx < s.width && sy < s.height)
        c = old[static_cast<size_t>(sy) * s.width + sx];
      s.cells[static_cast<size_t>(y) * s.width + x] = c;
    }
  if (w->has_update) {
    w->update.left += dx;
    w->update.right += dx;
    w->update.top += dy;
    w->update.bottom += dy;
    w->update = rect_intersect(w->update, client_extent(*w));
    if (rect_empty(w->update)) w->has_update = false;
  }
  RECT strip{0, 0, 0, 0};
  const RECT all = client_extent(*w);
  if (dy > 0) strip = RECT{0, 0, all.right, dy};
  if (dy < 0) strip = RECT{0, all.bottom + dy, all.right, all.bottom};
  if (!rect_empty(strip)) invalidate_client(*w, &strip, true);
  if (dx > 0) strip = RECT{0, 0, dx, all.bottom};
  if (dx < 0) strip = RECT{all.right + dx, 0, all.right, all.bottom};
  if (dx != 0) invalidate_client(*w, &strip, true);
  surface_written(*w);
}

HGDIOBJ GetStockObject(int id) {
  switch (id) {
    case WHITE_BRUSH:
      return WHITE_BRUSH_HANDLE;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      return static_cast<HGDIOBJ>(id);
    default:
      return 0;
  }
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  DC* dc = dc_of(hdc);
  if (!dc) return 0;
  if (obj == OEM_FIXED_FONT || obj == ANSI_FIXED_FONT || obj == SYSTEM_FIXED_FONT) {
    HGDIOBJ old = dc->font;
    dc->font = obj;
    return old;
  }
  return obj == WHITE_BRUSH_HANDLE ? WHITE_BRUSH_HANDLE : 0;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
  if (!dc_of(hdc) || !tm) return FALSE;
  const Metrics& m = metrics();
  *tm = TEXTMETRIC{m.cyFont, m.cyFont, 0, 0, 0, m.cxFont, m.cxFont};
  return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, const char* text, int count) {
  DC* dc = dc_of(hdc);
  if (!dc || !text || count < 0) return FALSE;
  Window* w = wnd(dc->hwnd);
  if (!w) return FALSE;
  const Metrics& m = metrics();
  CodePage cp = dc->font == OEM_FIXED_FONT ? CodePage::Oem : CodePage::Ansi;
  // Where a unit is a cell the surface is the client area, so its size is the extent and the
  // window's layout need not be worked out again for every row.
  const RECT extent = m.cxFont == 1 && m.cyFont == 1 ? RECT{0, 0, w->surface.width, w->surface.height}
                                                     : client_extent(*w);
  const RECT clip = rect_intersect(dc->clip, extent);
  if (y < clip.top || y >= clip.bottom || m.cxFont <= 0) return TRUE;
  // The characters that land inside the clip: i from first to last, at x + i * cxFont.
  auto ceil_div = [](int a, int b) { return a >= 0 ? (a + b - 1) / b : -(-a / b); };
  const int first = std::max(0, ceil_div(clip.left - x, m.cxFont));
  const int last = std::min(count, ceil_div(clip.right - x, m.cxFont));
  if (first >= last) return TRUE;
  if (m.cxFont == 1 && m.cyFont == 1) {
    Cell* c = w->surface.at(x + first, y);
    const Cell proto{' ', cp, Role::Client};
    if constexpr (sizeof(Cell) == 16 && offsetof(Cell, ch) == 0 &&
                  std::endian::native == std::endian::little) {
      // Each cell is the blank cell's sixteen bytes with the character in its first four:
      // two stores a cell, where building the cell field by field takes more.
      uint64_t half[2];
      std::memcpy(half, &proto, sizeof half);
      const uint64_t rest = half[0] & ~uint64_t{0xFFFFFFFF};
      for (int i = first; i < last; ++i, ++c) {
        const uint64_t cell[2] = {rest | static_cast<uint8_t>(text[i]), half[1]};
        std::memcpy(static_cast<void*>(c), cell, sizeof cell);
      }
    } else {
      for (int i = first; i < last; ++i, ++c) {
        *c = proto;
        c->ch = static_cast<uint8_t>(text[i]);
      }
    }
  } else {
    // Units are pixels: each character lands in the font cell under its position.
    const int fw = font_w(), fh = font_h();
    for (int i = first; i < last; ++i)
      if (Cell* c = w->surface.at((x + i * m.cxFont) / fw, y / fh))
        *c = Cell{static_cast<uint8_t>(text[i]), cp, Role::Client};
  }
  surface_written(*w);
  return TRUE;
}

BOOL HighlightRect(HDC hdc, const RECT* r) {
  DC* dc = dc_of(hdc);
  if (!dc || !r) return FALSE;
  Window* w = wnd(dc->hwnd);
  if (!w) return FALSE;
  const RECT c = rect_intersect(rect_intersect(*r, dc->clip), client_extent(*w));
  if (rect_empty(c)) return TRUE;
  const int fw = font_w(), fh = font_h();
  for (int y = c.top / fh; y < (c.bottom + fh - 1) / fh; ++y)
    for (int x = c.left / fw; x < (c.right + fw - 1) / fw; ++x)
      if (Cell* cell = w->surface.at(x, y)) cell->role = Role::ClientInverse;
  surface_written(*w);
  return TRUE;
}

int GetSystemMetrics(int index) {
  const Metrics& m = metrics();
  switch (index) {
    case SM_CXSCREEN: return m.cxScreen;
    case SM_CYSCREEN: return m.cyScreen;
    case SM_CXVSCROLL: return m.cxVScroll;
    case SM_CYHSCROLL: return m.cyHScroll;
    case SM_CYCAPTION: return m.cyCaption;
    case SM_CXBORDER: return m.cxBorder;
    case SM_CYBORDER: return m.cyBorder;
    case SM_CXICON: return m.cxIcon;
    case SM_CYICON: return m.cyIcon;
    case SM_CYMENU: return m.cyMenu;
    case SM_CXFRAME: return m.cxFrame;
    case SM_CYFRAME: return m.cyFrame;
    default: return 0;
  }
}

}  // namespace win
