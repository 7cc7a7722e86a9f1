// The compositor: draws the desktop, every visible window (frame, caption, menu bar, client
// surface, scroll bars), icons and the open menu into one screen of cells, and hands the
// display only the rows that changed.
#include "platform/compositor.h"

#include <algorithm>

#include "platform/desktop_state.h"
#include "platform/display/codepages.h"
#include "platform/event_loop.h"
#include "platform/wm/window_manager.h"

namespace platform {

namespace {

// Box-drawing and arrow glyphs of code page 437.
constexpr uint8_t kH = 0xC4, kV = 0xB3, kTL = 0xDA, kTR = 0xBF, kBL = 0xC0, kBR = 0xD9;
// A glyph added here needs its own case in screen_text() as well, or the text dump prints it as
// '?'. The values hold only in cells marked CodePage::Oem; with another code page the same byte is
// another character.
constexpr uint8_t kUp = 0x1E, kDown = 0x1F, kLeft = 0x11, kRight = 0x10, kTrack = 0xB0, kThumb = 0xDB;
constexpr uint8_t kMinGlyph = 0x19, kMaxGlyph = 0x18, kRestoreGlyph = 0x12;

// The drawing helpers write to the screen of the compositor that the desktop holds now, so
// compose() must run on that one. Cells off the screen are dropped here, which lets callers draw
// windows that hang over an edge without clipping first. The cell is built anew, so colours, marks
// and attributes left by what lay below are reset.
void put(int x, int y, uint8_t ch, CodePage cp, Role role) {
  Screen& s = compositor().screen;
  if (x < 0 || y < 0 || x >= s.cols || y >= s.rows) return;
  s.at(x, y) = Cell{ch, cp, role};
}

// Unlike put(), this copies the cell whole, so the colours, marks and wide-character attributes of
// a window's surface reach the screen.
void put_cell(int x, int y, const Cell& c) {
  Screen& s = compositor().screen;
  if (x < 0 || y < 0 || x >= s.cols || y >= s.rows) return;
  s.at(x, y) = c;
}

// A max_width of zero or less draws nothing, so callers may pass the room that is left without
// checking it.
void text(int x, int y, const std::string& t, Role role, int max_width) {
  for (int i = 0; i < static_cast<int>(t.size()) && i < max_width; ++i)
    put(x + i, y, static_cast<uint8_t>(t[static_cast<size_t>(i)]), CodePage::Ansi, role);
}

// The mnemonic letter of a menu label drawn at x in `role` is underlined; grayed labels have none.
void underline_mnemonic(int x, int y, const std::string& item_text, Role role, int max_width) {
  if (role != Role::MenuBar && role != Role::MenuItem && role != Role::MenuSelected) return;
  int col = menu_mnemonic_column(item_text);
  if (col < 0 || col >= max_width) return;
  Screen& s = compositor().screen;
  if (x + col < 0 || y < 0 || x + col >= s.cols || y >= s.rows) return;
  // Only the role changes and the letter stays, so text() must have drawn the label first; drawn
  // afterwards, it would wipe the underline.
  s.at(x + col, y).role = role == Role::MenuSelected ? Role::MenuSelectedMnemonic : Role::MenuMnemonic;
}

void fill(const RECT& r, uint8_t ch, CodePage cp, Role role) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) put(x, y, ch, cp, role);
}

void draw_frame(const RECT& r, Role role) {
  // Below two cells each way the opposite edges would fall on the same cells, so nothing is drawn.
  if (r.right - r.left < 2 || r.bottom - r.top < 2) return;
  for (int x = r.left + 1; x < r.right - 1; ++x) {
    put(x, r.top, kH, CodePage::Oem, role);
    put(x, r.bottom - 1, kH, CodePage::Oem, role);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    put(r.left, y, kV, CodePage::Oem, role);
    put(r.right - 1, y, kV, CodePage::Oem, role);
  }
  put(r.left, r.top, kTL, CodePage::Oem, role);
  put(r.right - 1, r.top, kTR, CodePage::Oem, role);
  put(r.left, r.bottom - 1, kBL, CodePage::Oem, role);
  put(r.right - 1, r.bottom - 1, kBR, CodePage::Oem, role);
}

// Works inward from both ends: each box that the style asks for takes three cells off left or
// right, and the title is centred in what remains. A caption from 0 to 40 with all three boxes
// leaves 3 to 34, a room of 31, so a title of 10 letters starts at 3 + 21 / 2 = 13.
void draw_caption(const Window& w, const Layout& l, bool active) {
  Role role = active ? Role::CaptionActive : Role::CaptionInactive;
  fill(l.caption, ' ', CodePage::Ansi, role);
  int left = l.caption.left, right = l.caption.right;
  if (w.style & WS_SYSMENU) {
    text(left, l.caption.top, "[-]", role, right - left);
    left += 3;
  }
  if (w.style & WS_MAXIMIZEBOX) {
    put(right - 3, l.caption.top, '[', CodePage::Ansi, role);
    put(right - 2, l.caption.top, w.state == ShowState::Maximized ? kRestoreGlyph : kMaxGlyph, CodePage::Oem, role);
    put(right - 1, l.caption.top, ']', CodePage::Ansi, role);
    right -= 3;
  }
  if (w.style & WS_MINIMIZEBOX) {
    put(right - 3, l.caption.top, '[', CodePage::Ansi, role);
    put(right - 2, l.caption.top, kMinGlyph, CodePage::Oem, role);
    put(right - 1, l.caption.top, ']', CodePage::Ansi, role);
    right -= 3;
  }
  int room = right - left;
  if (room <= 0) return;
  // With progress, the figure follows the title and the done share of the room takes the
  // progress colour behind whatever text lies there.
  std::string t = w.title;
  // A negative progress_permille means that the window shows no progress; zero is progress with no
  // cell done yet.
  if (w.progress_permille >= 0 && !w.progress_figure.empty()) t += "  " + w.progress_figure;
  int len = std::min<int>(static_cast<int>(t.size()), room);
  int x = left + (room - len) / 2;
  text(x, l.caption.top, t.substr(0, static_cast<size_t>(len)), role, len);
  if (w.progress_permille < 0) return;
  Screen& s = compositor().screen;
  // Rounds down, so the last cell is coloured only at 1000: a room of 31 at 500 gives 15 cells.
  const int done = room * w.progress_permille / 1000;
  // Recolours the cells after the title is drawn and keeps their letters. It goes round put(),
  // which would replace the letter, and so needs its own bounds check.
  for (int i = 0; i < done; ++i) {
    const int cx = left + i;
    if (cx >= 0 && cx < s.cols && l.caption.top >= 0 && l.caption.top < s.rows)
      s.at(cx, l.caption.top).role = Role::CaptionProgress;
  }
}

void draw_menubar(const Window& w, const Layout& l) {
  fill(l.menubar, ' ', CodePage::Ansi, Role::MenuBar);
  Menu* bar = menu_of(w.menu);
  if (!bar) return;
  const MenuTrack& t = wm_view().track();
  int x = l.menubar.left + 1;
  for (size_t i = 0; i < bar->items.size(); ++i) {
    std::string lab = menu_item_label(bar->items[i].text);
    // An open system menu belongs to no item of the bar, so none is highlighted while t.system is
    // set.
    bool sel = t.active && !t.system && t.hwnd == w.hwnd && t.bar_index == static_cast<int>(i);
    Role role = sel ? Role::MenuSelected
                    : (bar->items[i].flags & MF_GRAYED) ? Role::MenuGrayed : Role::MenuBar;
    if (sel) put(x - 1, l.menubar.top, ' ', CodePage::Ansi, role);
    text(x, l.menubar.top, lab, role, l.menubar.right - x);
    underline_mnemonic(x, l.menubar.top, bar->items[i].text, role, l.menubar.right - x);
    if (sel) put(x + static_cast<int>(lab.size()), l.menubar.top, ' ', CodePage::Ansi, role);
    // The two extra cells are the blanks that a highlight paints on either side of a label. With
    // the bar at column 0, "File" starts at 1 and the next label at 7; selected, "File" also
    // colours columns 0 and 5.
    x += static_cast<int>(lab.size()) + 2;
  }
}

void draw_scrollbar(const RECT& r, const ScrollBar& s, bool vertical) {
  if (rect_empty(r)) return;
  fill(r, kTrack, CodePage::Oem, Role::ScrollBar);
  int len = vertical ? r.bottom - r.top : r.right - r.left;
  if (vertical) {
    put(r.left, r.top, kUp, CodePage::Oem, Role::ScrollArrow);
    put(r.left, r.bottom - 1, kDown, CodePage::Oem, Role::ScrollArrow);
  } else {
    put(r.left, r.top, kLeft, CodePage::Oem, Role::ScrollArrow);
    put(r.right - 1, r.top, kRight, CodePage::Oem, Role::ScrollArrow);
  }
  int track = len - 2;
  // An empty range has no place for a thumb, and would make the division below one by zero.
  if (track <= 0 || s.max <= s.min) return;
  // Maps min to the first track cell and max to the last, hence track - 1. A bar of 12 cells has a
  // track of 10; with a range of 0 to 100, position 50 gives 50 * 9 / 100 = 4. The product is
  // taken in long long because a large range times the track can overflow an int.
  int off = static_cast<int>(static_cast<long long>(s.pos - s.min) * (track - 1) / (s.max - s.min));
  if (vertical) put(r.left, r.top + 1 + off, kThumb, CodePage::Oem, Role::ScrollThumb);
  else put(r.left + 1 + off, r.top, kThumb, CodePage::Oem, Role::ScrollThumb);
}

}  // namespace

// An icon's label: the title, or when it is too long its start and its end joined by '~', so
// windows whose titles differ only at the end (numbered clip windows) stay apart.
std::string icon_label(const std::string& title, int width) {
  if (width <= 0) return "";
  if (static_cast<int>(title.size()) <= width) return title;
  // Below five cells, a start and an end around '~' would say too little, so the title is simply
  // cut.
  if (width < 5) return title.substr(0, static_cast<size_t>(width));
  // The tail gets the odd cell. At width 10 the head is 4 and the tail 5, so "Clipboard 12"
  // becomes "Clip~rd 12".
  size_t head = static_cast<size_t>(width - 1) / 2, tail = static_cast<size_t>(width - 1) - head;
  return title.substr(0, head) + "~" + title.substr(title.size() - tail);
}

namespace {

// Draws over whatever is on the screen already, so windows must come bottom first. A minimized
// window is only its label and returns before any layout is taken; otherwise the parts go on in
// order, with the scroll bars after the client surface.
void draw_window(const Window& w) {
  bool active = wm_view().active() == w.hwnd;
  if (w.state == ShowState::Minimized) {
    Role role = active ? Role::IconActive : Role::Icon;
    fill(w.rect, ' ', CodePage::Ansi, role);
    int width = w.rect.right - w.rect.left;
    // Two cells less than the icon's width, so the centred label keeps a blank on each side.
    std::string t = icon_label(w.title, std::max(0, width - 2));
    text(w.rect.left + (width - static_cast<int>(t.size())) / 2, w.rect.top, t, role, width);
    return;
  }
  Layout l = layout_of(w);
  if (l.frame_x > 0 || l.frame_y > 0) draw_frame(w.rect, active ? Role::FrameActive : Role::Frame);
  if (!rect_empty(l.caption)) draw_caption(w, l, active);
  if (!rect_empty(l.menubar)) draw_menubar(w, l);
  for (int y = 0; y < w.surface.height; ++y)
    for (int x = 0; x < w.surface.width; ++x) {
      const Cell& c = w.surface.cells[static_cast<size_t>(y) * w.surface.width + x];
      put_cell(l.client.left + x, l.client.top + y, c);
    }
  if (selection_visible(w.hwnd)) {
    // Selected cells show inverted, whatever their own colours.
    Screen& s = compositor().screen;
    for (int y = 0; y < w.surface.height; ++y)
      for (int x = 0; x < w.surface.width; ++x) {
        const int sx = l.client.left + x, sy = l.client.top + y;
        if (sx < 0 || sy < 0 || sx >= s.cols || sy >= s.rows || !selection_covers(w.hwnd, x, y)) continue;
        // Changes the composed screen and not the window's surface, so the cell's own look is back
        // at the next compose once the selection is gone.
        Cell& c = s.at(sx, sy);
        c.role = Role::ClientInverse;
        c.fg = c.bg = kColorRole;
        c.attrs &= static_cast<uint16_t>(~CELL_REVERSE);
      }
  }
  draw_scrollbar(l.vscroll, w.vscroll, true);
  draw_scrollbar(l.hscroll, w.hscroll, false);
  // The corner where both bars meet belongs to neither of them, so it is blanked here.
  if (!rect_empty(l.vscroll) && !rect_empty(l.hscroll))
    put(l.vscroll.left, l.hscroll.top, ' ', CodePage::Ansi, Role::ScrollBar);
}

// Item i lies on row r.top + 1 + i, below the frame's top edge. An item that menu_popup_item()
// does not give is skipped, and its row stays blank from the first fill.
void draw_popup() {
  int n = menu_popup_count();
  if (n == 0) return;
  RECT r = menu_popup_rect();
  fill(r, ' ', CodePage::Ansi, Role::MenuItem);
  draw_frame(r, Role::MenuItem);
  const MenuTrack& t = wm_view().track();
  int inner = r.right - r.left - 2;
  for (int i = 0; i < n; ++i) {
    std::string s;
    bool grayed = false, sep = false;
    if (!menu_popup_item(i, &s, &grayed, &sep)) continue;
    int y = r.top + 1 + i;
    if (sep) {
      for (int x = r.left + 1; x < r.right - 1; ++x) put(x, y, kH, CodePage::Oem, Role::MenuItem);
      continue;
    }
    // Selection wins over gray, so the highlight can be seen on a grayed item too.
    Role role = i == t.item_index ? Role::MenuSelected : grayed ? Role::MenuGrayed : Role::MenuItem;
    fill(RECT{r.left + 1, y, r.right - 1, y + 1}, ' ', CodePage::Ansi, role);
    std::string lab = menu_item_label(s);
    text(r.left + 2, y, lab, role, inner - 1);
    underline_mnemonic(r.left + 2, y, s, role, inner - 1);
    size_t tab = s.find('\t');
    if (tab != std::string::npos) {
      std::string acc = s.substr(tab + 1);
      // What follows the tab is set against the right edge with one blank before the frame: with
      // r.right at 30, "Ctrl+C" takes columns 22 to 27, 28 stays blank and 29 is the frame.
      text(r.right - 2 - static_cast<int>(acc.size()), y, acc, role, static_cast<int>(acc.size()));
    }
  }
}


}  // namespace

// Goes through each row from left to right and steps over a head and its tail together, so a tail
// that the loop meets by itself has lost its head. Role and colours stay as they are in a blanked
// cell.
void mend_wide_cells(Screen& s) {
  auto blank = [](Cell& c) {
    c.ch = ' ';
    c.attrs = static_cast<uint16_t>(c.attrs & ~(CELL_WIDE | CELL_WIDE_TAIL));
    for (char32_t& mark : c.marks) mark = 0;
  };
  for (int y = 0; y < s.rows; ++y) {
    for (int x = 0; x < s.cols; ++x) {
      Cell& c = s.at(x, y);
      if (c.cp != CodePage::Unicode) continue;
      if (c.attrs & CELL_WIDE) {
        // A head in the last column has no room for its tail and counts as cut.
        const bool tail = x + 1 < s.cols && s.at(x + 1, y).cp == CodePage::Unicode &&
                          (s.at(x + 1, y).attrs & CELL_WIDE_TAIL);
        if (tail) {
          ++x;  // the pair is whole
          continue;
        }
        blank(c);
      } else if (c.attrs & CELL_WIDE_TAIL) {
        blank(c);  // its head is covered, or was never there
      }
    }
  }
}

// The caret shows as the terminal cursor when its window has the focus and the spot is not
// covered by a window above it.
void Compositor::place_cursor(Display* display, const Metrics& m) {
  const Caret& c = wm_view().caret();
  Window* w = wnd(c.owner);
  if (!w || c.hide_count > 0 || wm_view().focus() != c.owner || !w->visible || w->state == ShowState::Minimized ||
      wm_view().track().active) {
    display->set_cursor(false, 0, 0);
    return;
  }
  Layout l = layout_of(*w);
  // The caret's position is divided by the font's cell size to get screen cells: x 40 with a font
  // 8 wide is 5 columns into the client area. The max keeps a zero font size from dividing by
  // zero.
  int x = l.client.left + c.x / std::max(1, m.cxFont), y = l.client.top + c.y / std::max(1, m.cyFont);
  if (!in_rect(l.client, x, y) || window_at(x, y) != c.owner) {
    display->set_cursor(false, 0, 0);
    return;
  }
  display->set_cursor(true, x, y);
}

// Ask for it at each use instead of keeping the reference: desktop_start() replaces the desktop,
// and puts another compositor in place for a pixel display.
Compositor& compositor() { return *desk().compositor; }

void present(bool force) {
  Desktop& d = desk();
  d.compositor->present_if_due(d.display.get(), d.m, force);
}

// The hook only notes the damage, so many changes between two frames cost one compose. It holds
// this object's address and must not run once the object is gone; desktop_start() has the new
// compositor listen before it drops the old one.
void Compositor::listen(WindowManager& wm) {
  wm.set_damage_hook([this](HWND, Damage what) {
    if (what == Damage::Screen) resize(metrics());
    dirty_ = true;
  });
}

void Compositor::resize(const Metrics& m) {
  screen.resize(m.cxScreen, m.cyScreen);
  // An empty shown_ can't match the screen's size, which makes present_frame() send every row.
  shown_.resize(0, 0);
  dirty_ = true;
}

// Paints from the back to the front: the desktop's blank cells, the windows from the bottom up,
// then the open menu over them all. Wide characters are mended last, since only then is it settled
// which halves are covered.
void Compositor::compose(const Metrics& m) {
  Screen& s = screen;
  if (s.cols != m.cxScreen || s.rows != m.cyScreen) s.resize(m.cxScreen, m.cyScreen);
  std::fill(s.cells.begin(), s.cells.end(), Cell{' ', CodePage::Ansi, Role::Desktop});
  wm_view().for_each_bottom_to_top([](const Window& w) {
    if (w.visible && (w.style & WS_DISABLED) == 0) draw_window(w);
  });
  draw_popup();
  mend_wide_cells(s);
  dirty_ = false;
}

void Compositor::present_if_due(Display* display, const Metrics& m, bool force) {
  if (!display) return;
  int64_t t = now_ms();
  // Leaves dirty_ set, so the change isn't lost but waits for a later call. After a frame at 1000
  // ms, a change at 1010 waits until 1016, while one at 5000 goes out at once.
  if (!force && !frame_due(t)) return;
  // The frame clock runs from the last frame that showed a change: after quiet, the first
  // change goes out at once, and only changes that keep coming wait for their frame.
  if (present_frame(display, m, dirty_, force)) last_present_ms_ = t;
  dirty_ = false;
}

bool Compositor::present_frame(Display* display, const Metrics& m, bool changed, bool force) {
  bool shown = false;
  if (changed) {
    compose(m);
    // Every row starts as changed, and only a shown_ of the same size can clear some of them.
    std::vector<bool> dirty(static_cast<size_t>(screen.rows), true);
    if (shown_.cols == screen.cols && shown_.rows == screen.rows) {
      for (int y = 0; y < screen.rows; ++y) {
        auto a = screen.cells.begin() + static_cast<long>(y) * screen.cols;
        auto b = shown_.cells.begin() + static_cast<long>(y) * shown_.cols;
        dirty[static_cast<size_t>(y)] = !std::equal(a, a + screen.cols, b);
      }
    }
    // Damage that leaves every cell as it was sends nothing and returns false, so the frame clock
    // isn't restarted.
    if (std::find(dirty.begin(), dirty.end(), true) != dirty.end()) {
      display->present(screen, dirty);
      shown_ = screen;
      shown = true;
    }
  }
  // Done even when nothing was damaged, so a caret that moved or was hidden by itself still gets
  // to the display.
  place_cursor(display, m);
  if (force) display->flush();
  return shown;
}

std::string Compositor::screen_text(const Metrics& m) {
  compose(m);
  const Screen& s = screen;
  std::string out;
  for (int y = 0; y < s.rows; ++y) {
    std::string line;
    for (int x = 0; x < s.cols; ++x) {
      const Cell& c = s.at(x, y);
      if (c.cp == CodePage::Unicode) {
        // A wide character's head stands for both of its columns and the tail adds nothing, so
        // such a line has fewer characters than the screen has columns.
        if (!(c.attrs & CELL_WIDE_TAIL)) append_cell_utf8(&line, c);
        continue;
      }
      uint8_t ch = static_cast<uint8_t>(c.ch);
      // Code page 437 agrees with ASCII from 0x20 to 0x7E, so those bytes go out as they are.
      if (c.cp == CodePage::Oem && (ch < 0x20 || ch >= 0x80)) {
        // Frame and arrow glyphs print as plain ASCII look-alikes.
        switch (ch) {
          case kH: ch = '-'; break;
          case kV: ch = '|'; break;
          case kTL: case kTR: case kBL: case kBR: ch = '+'; break;
          case kUp: ch = '^'; break;
          case kDown: ch = 'v'; break;
          case kLeft: ch = '<'; break;
          case kRight: ch = '>'; break;
          case kTrack: ch = ':'; break;
          case kThumb: ch = '#'; break;
          case kMinGlyph: ch = 'v'; break;
          case kMaxGlyph: ch = '^'; break;
          case kRestoreGlyph: ch = '=';  break;
          default: ch = '?'; break;
        }
      }
      line += static_cast<char>(ch);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // A blank row still gives its newline, so the lines of the text keep step with the rows of the
    // screen.
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace platform
