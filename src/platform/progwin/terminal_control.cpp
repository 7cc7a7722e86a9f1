// The terminal's controls: C0/C1 controls, escape sequences, control sequences (cursor, erase,
// scroll, modes, reports) and OS commands, acted on as xterm does. Unknown ones are ignored.
#include <algorithm>
#include <string>

#include "platform/progwin/sgr.h"
#include "platform/progwin/terminal.h"

namespace platform {

namespace {

// A DEC private mode's number for the modes reported by DECRQM.
constexpr int kModeCursorKeys = 1, kModeColumns = 3, kModeOrigin = 6, kModeAutowrap = 7, kModeX10Mouse = 9, kModeCursor = 25,
              kModeKeypad = 66, kModePress = 1000, kModeDrag = 1002, kModeAny = 1003, kModeFocus = 1004,
              kModeUtf8Mouse = 1005, kModeSgrMouse = 1006, kModeUrxvtMouse = 1015, kModeAlt47 = 47,
              kModeAlt1047 = 1047, kModeSaveCursor = 1048, kModeAlt1049 = 1049, kModePaste = 2004;
// These two are ANSI modes: set_mode and mode_state compare against them only when the sequence
// carried no '?', so CSI 4 h sets insert mode and CSI ? 4 h does not.
constexpr int kModeInsert = 4, kModeNewline = 20;

}  // namespace

// Replies go to answers_ when it is set and otherwise to writer_; with neither set the reply is
// dropped.
void Terminal::answer(const std::string& s) {
  if (answers_) answers_(s.data(), s.size());
  else if (writer_) writer_(s.data(), s.size());
}

// C1 controls arrive here by their 8-bit codes. esc_dispatch sends ESC D, E, H and M through the
// same codes, so both spellings of a control share one path.
void Terminal::execute(char32_t c) {
  switch (c) {
    case 0x08:
      // At column 0 there is nowhere to go, but a wrap still owed is given up: on a one-column
      // screen column 0 is also the last.
      if (x_ > 0) move_to(x_ - 1, y_);
      else pending_wrap_ = false;
      break;
    case 0x09: tab_forward(1); break;
    case 0x0A:
    case 0x0B:
    case 0x0C:
      // Without newline mode a line feed keeps the column, so "ab" and LF leave the cursor at
      // column 2 of the next row.
      if (modes_.newline) x_ = 0;
      pending_wrap_ = false;
      line_feed();
      break;
    case 0x0D:
      x_ = 0;
      pending_wrap_ = false;
      break;
    // gl_ indexes g_, here G1 or G0, and holds until the next shift. ESC n and ESC o pick slots 2
    // and 3 the same way.
    case 0x0E: gl_ = 1; break;
    case 0x0F: gl_ = 0; break;
    case 0x84:
      pending_wrap_ = false;
      line_feed();
      break;
    case 0x85:
      x_ = 0;
      pending_wrap_ = false;
      line_feed();
      break;
    // The index is not checked here: tabs_ must have an entry for each column x_ can take.
    case 0x88: tabs_[static_cast<size_t>(x_)] = true; break;
    case 0x8D:
      pending_wrap_ = false;
      reverse_index();
      break;
    // Unlike gl_, this covers a single character; -1 means that no single shift is waiting.
    case 0x8E: single_shift_ = 2; break;
    case 0x8F: single_shift_ = 3; break;
    default: break;  // BEL and the rest: nothing to show
  }
}

void Terminal::esc_dispatch(const VtIntermediates& im, char final) {
  if (im.count == 1 && im.bytes[0] >= '(' && im.bytes[0] <= '+') {
    // The bytes ( ) * + follow one another, so the difference is the slot 0 to 3: ESC ) 0 puts the
    // line drawing set in G1. A final byte not listed leaves the slot as it was.
    const auto g = static_cast<size_t>(im.bytes[0] - '(');
    if (final == '0') g_[g] = Charset::DecGraphics;
    else if (final == 'A') g_[g] = Charset::Uk;
    else if (final == 'B') g_[g] = Charset::Ascii;
    return;
  }
  if (im.count == 1 && im.bytes[0] == '#') {
    if (final == '8') alignment_test();
    return;
  }
  // With an intermediate left over, the final byte belongs to another sequence and must not be
  // read as a plain one: ESC % 8 is no cursor restore.
  if (im.count != 0) return;
  switch (final) {
    case '7': save_cursor(); break;
    case '8': restore_cursor(); break;
    case 'D': execute(0x84); break;
    case 'E': execute(0x85); break;
    case 'H': execute(0x88); break;
    case 'M': execute(0x8D); break;
    case 'N': single_shift_ = 2; break;
    case 'O': single_shift_ = 3; break;
    case 'n': gl_ = 2; break;
    case 'o': gl_ = 3; break;
    // DECID, the older form of the CSI c request, gets the same answer as that one.
    case 'Z': answer("\x1b[?62;22c"); break;
    case 'c': full_reset(); break;
    case '=': modes_.app_keypad = true; break;
    case '>': modes_.app_keypad = false; break;
    default: break;
  }
}

void Terminal::osc_dispatch(std::string_view) {
  // Titles (0, 1, 2) and the rest are read and dropped: the window's caption is the command
  // line that started the program.
}

// Sorts by marker and intermediates before looking at the final byte, because one letter has
// several meanings: CSI p, CSI ! p and CSI $ p are different sequences. A combination that fits no
// branch does nothing.
void Terminal::csi_dispatch(const VtParams& p, const VtIntermediates& im, char final) {
  if (im.marker == 0 && im.count == 0) {
    csi_plain(p, final);
    return;
  }
  if (im.marker == '?' && im.count == 0) {
    switch (final) {
      case 'h': set_mode(p, true, true); break;
      case 'l': set_mode(p, true, false); break;
      // The selective erases take the same path as the plain ones; nothing is passed on to tell
      // them apart.
      case 'J': erase_display(p.get(0, 0)); break;
      case 'K': erase_line(p.get(0, 0)); break;
      case 'n': report(p, true); break;
      default: break;
    }
    return;
  }
  if (im.marker == '>' && im.count == 0 && final == 'c' && p.get(0, 0) == 0) {
    answer("\x1b[>1;10;0c");
    return;
  }
  if (im.count == 1 && im.bytes[0] == '$' && final == 'p' && (im.marker == 0 || im.marker == '?')) {
    // The reply repeats the mode and its '?': asked CSI ? 25 $ p with the cursor visible, it is
    // CSI ? 25 ; 1 $ y.
    const int mode = p.get(0, 0);
    const bool dec = im.marker == '?';
    answer(std::string("\x1b[") + (dec ? "?" : "") + std::to_string(mode) + ";" +
           std::to_string(mode_state(mode, dec)) + "$y");
    return;
  }
  if (im.marker == 0 && im.count == 1 && im.bytes[0] == ' ' && final == 'q') {
    cursor_shape_ = std::min(p.get(0, 0), 6);
    return;
  }
  if (im.marker == 0 && im.count == 1 && im.bytes[0] == '!' && final == 'p') soft_reset();
}

void Terminal::csi_plain(const VtParams& p, char final) {
  // As a count, a missing, empty or 0 parameter gives 1. Finals for which 0 has a meaning of its
  // own (J, K, c, g, n) read p.get instead.
  const int n = p.count_at(0);
  switch (final) {
    case '@': insert_chars(n); break;
    case 'A': cursor_up(n); break;
    case 'B':
    case 'e': cursor_down(n); break;
    case 'C':
    // n can be as large as 65535, so the column may lie off the row; it is handed to move_to
    // without a bound.
    case 'a': move_to(x_ + n, y_); break;
    case 'D': move_to(x_ - n, y_); break;
    case 'E':
      cursor_down(n);
      x_ = 0;
      break;
    case 'F':
      cursor_up(n);
      x_ = 0;
      break;
    case 'G':
    case '`': move_to(n - 1, y_); break;
    case 'H':
    // Row comes first and both count from 1: CSI 5;10 H asks for column 9, row 4 counted from 0.
    case 'f': move_to_origin(p.count_at(1) - 1, n - 1); break;
    case 'I': tab_forward(n); break;
    case 'J': erase_display(p.get(0, 0)); break;
    case 'K': erase_line(p.get(0, 0)); break;
    case 'L': insert_lines(n); break;
    case 'M': delete_lines(n); break;
    case 'P': delete_chars(n); break;
    case 'S': scroll_up(n); break;
    case 'T':
      if (p.count <= 1) scroll_down(n);  // with more parameters: mouse highlight tracking
      break;
    case 'X': erase_chars(n); break;
    case 'Z': tab_back(n); break;
    case 'b':
      // Only a graphic character written by the program is repeated, never a repeat's own.
      if (last_char_ != 0) {
        // The copy keeps the loop independent of what put_char does to last_char_. Clearing it
        // afterwards makes a second CSI b in a row do nothing.
        const char32_t u = last_char_;
        for (int i = 0; i < n; ++i) put_char(u);
        last_char_ = 0;
      }
      break;
    case 'c':
      if (p.get(0, 0) == 0) answer("\x1b[?62;22c");
      break;
    case 'd': move_to_origin(x_, n - 1); break;
    case 'g':
      if (p.get(0, 0) == 0) tabs_[static_cast<size_t>(x_)] = false;
      else if (p.get(0, 0) == 3) std::fill(tabs_.begin(), tabs_.end(), false);
      break;
    case 'h': set_mode(p, false, true); break;
    case 'l': set_mode(p, false, false); break;
    case 'm': apply_sgr(p, &pen_); break;
    case 'n': report(p, false); break;
    case 'r': {
      // top_ counts from 0 and bottom_ is one past the last row: CSI 5;20 r on 24 rows gives 4 and
      // 20, the rows 4 to 19. Without parameters the region is the whole screen.
      const int top = p.count_at(0) - 1;
      const int bottom = std::min(p.count_at(1, rows_), rows_);
      // A region needs two rows or more. CSI 5;5 r gives 5 < 5, so the old margins stay and the
      // cursor does not move.
      if (top + 1 < bottom) {
        top_ = top;
        bottom_ = bottom;
        move_to_origin(0, 0);
      }
      break;
    }
    case 's':
      // With parameters this final can set left and right margins in xterm, so only the bare form
      // saves the cursor.
      if (p.count == 0) save_cursor();
      break;
    case 'u':
      if (p.count == 0) restore_cursor();
      break;
    case 't':
      if (p.get(0, 0) == 18) answer("\x1b[8;" + std::to_string(rows_) + ";" + std::to_string(cols_) + "t");
      break;
    // The first number of the answer is the request plus 2: request 0 gets 2 and 1 gets 3. Higher
    // requests get no answer.
    case 'x':
      // DECREQTPARM: no parity, 8 bits, the fastest speeds, as a VT100 answers.
      if (p.get(0, 0) <= 1) answer("\x1b[" + std::to_string(p.get(0, 0) + 2) + ";1;1;128;128;1;0x");
      break;
    default: break;
  }
}

void Terminal::report(const VtParams& p, bool dec) {
  const int what = p.get(0, 0);
  if (what == 5 && !dec) {
    answer("\x1b[0n");
  } else if (what == 6) {
    // Origin mode counts rows from the top margin.
    const int row = y_ + 1 - (origin_ ? top_ : 0);
    // With origin mode on, top_ 4 and y_ 7, the row sent is 4, the number CSI H would take to come
    // back here. The column has no such offset.
    answer(std::string("\x1b[") + (dec ? "?" : "") + std::to_string(row) + ";" + std::to_string(x_ + 1) + "R");
  } else if (dec && what == 15) {
    answer("\x1b[?13n");  // no printer
  } else if (dec && what == 26) {
    answer("\x1b[?27;1;0;0n");  // a North American keyboard, ready
  }
}

// Modes are taken in the order given, so CSI ? 1002;1006 h sets the tracking and then its
// encoding. An empty parameter reads as 0, which matches no mode; with no parameters nothing
// happens.
void Terminal::set_mode(const VtParams& p, bool dec, bool on) {
  for (int i = 0; i < p.count; ++i) {
    const int mode = p.get(i, 0);
    if (!dec) {
      if (mode == kModeInsert) insert_ = on;
      else if (mode == kModeNewline) modes_.newline = on;
      continue;
    }
    // One tracking mode holds at a time. Resetting a mode that is not the current one changes
    // nothing: after 1000 h and 1003 h, 1000 l leaves Any in force.
    auto mouse = [&](MouseMode m) {
      if (on) modes_.mouse = m;
      else if (modes_.mouse == m) modes_.mouse = MouseMode::Off;
    };
    auto encoding = [&](MouseEncoding e) {
      if (on) modes_.mouse_encoding = e;
      else if (modes_.mouse_encoding == e) modes_.mouse_encoding = MouseEncoding::Default;
    };
    switch (mode) {
      case kModeCursorKeys: modes_.app_cursor = on; break;
      // Set and reset do the same here, since on is not consulted.
      case kModeColumns:
        // The width stays the window's; what a change of width does besides is done: the
        // screen is cleared, the margins reset and the cursor homed.
        top_ = 0;
        bottom_ = rows_;
        grid_->fill(0, 0, cols_, rows_, blank());
        move_to(0, 0);
        damaged_ = true;
        break;
      case kModeOrigin:
        origin_ = on;
        // origin_ is set first so that home is found under the new setting.
        move_to_origin(0, 0);
        break;
      case kModeAutowrap:
        autowrap_ = on;
        // A wrap owed from the last column must not outlive the mode that allowed it.
        if (!on) pending_wrap_ = false;
        break;
      case kModeX10Mouse: mouse(MouseMode::X10); break;
      case kModeCursor:
        cursor_visible_ = on;
        // No cell changes, yet damage is marked: the caret is shown or hidden by place_caret,
        // which runs at the end of a paint.
        damaged_ = true;
        break;
      case kModeKeypad: modes_.app_keypad = on; break;
      case kModePress: mouse(MouseMode::Press); break;
      case kModeDrag: mouse(MouseMode::Drag); break;
      case kModeAny: mouse(MouseMode::Any); break;
      case kModeFocus: modes_.focus_events = on; break;
      case kModeUtf8Mouse: encoding(MouseEncoding::Utf8); break;
      case kModeSgrMouse: encoding(MouseEncoding::Sgr); break;
      case kModeUrxvtMouse: encoding(MouseEncoding::Urxvt); break;
      case kModeAlt47: switch_screen(on, false); break;
      case kModeAlt1047:
        // Leaving, the alternate screen is cleared for the next time.
        if (!on && alt_screen_) grid_->fill(0, 0, cols_, rows_, blank());
        // The switch comes after the clearing, while grid_ still points at the alternate screen;
        // the other way round the primary one would be wiped.
        switch_screen(on, false);
        break;
      case kModeSaveCursor:
        if (on) save_cursor();
        else restore_cursor();
        break;
      case kModeAlt1049:
        // save_cursor and restore_cursor choose their slot by alt_screen_, so the save comes
        // before the switch and the restore after the switch back; both then use the primary slot.
        // The guards keep a repeated set or reset from touching a saved cursor.
        if (on && !alt_screen_) {
          save_cursor();
          switch_screen(true, true);
        } else if (!on && alt_screen_) {
          switch_screen(false, false);
          restore_cursor();
        }
        break;
      case kModePaste: modes_.bracketed_paste = on; break;
      default: break;
    }
  }
}

// Gives the DECRQM values: 1 set, 2 reset, 0 not recognized. Modes 3 and 1048 also give 0, as they
// act once and keep no state.
int Terminal::mode_state(int mode, bool dec) const {
  auto state = [](bool on) { return on ? 1 : 2; };
  if (!dec) {
    if (mode == kModeInsert) return state(insert_);
    if (mode == kModeNewline) return state(modes_.newline);
    return 0;
  }
  switch (mode) {
    case kModeCursorKeys: return state(modes_.app_cursor);
    case kModeOrigin: return state(origin_);
    case kModeAutowrap: return state(autowrap_);
    case kModeX10Mouse: return state(modes_.mouse == MouseMode::X10);
    case kModeCursor: return state(cursor_visible_);
    case kModeKeypad: return state(modes_.app_keypad);
    case kModePress: return state(modes_.mouse == MouseMode::Press);
    case kModeDrag: return state(modes_.mouse == MouseMode::Drag);
    case kModeAny: return state(modes_.mouse == MouseMode::Any);
    case kModeFocus: return state(modes_.focus_events);
    case kModeUtf8Mouse: return state(modes_.mouse_encoding == MouseEncoding::Utf8);
    case kModeSgrMouse: return state(modes_.mouse_encoding == MouseEncoding::Sgr);
    case kModeUrxvtMouse: return state(modes_.mouse_encoding == MouseEncoding::Urxvt);
    // The three share one flag, so entering by any of them makes all three report set.
    case kModeAlt47:
    case kModeAlt1047:
    case kModeAlt1049: return state(alt_screen_);
    case kModePaste: return state(modes_.bracketed_paste);
    default: return 0;
  }
}

void Terminal::switch_screen(bool alt, bool clear) {
  // Already being on the wanted screen ends it here, so a clear asked for is not done either.
  // Otherwise only grid_ changes hands: cursor, pen and margins carry over.
  if (alt == alt_screen_) return;
  alt_screen_ = alt;
  grid_ = alt ? &alternate_ : &primary_;
  // The full-screen program draws on a screen of its own; the scrollback stays clean.
  if (alt && clear) alternate_.fill(0, 0, cols_, rows_, blank());
  damaged_ = true;
}

void Terminal::save_cursor() {
  // Each screen has its own slot, so a save made on the alternate screen leaves the primary one's
  // intact.
  Saved& s = saved_[alt_screen_ ? 1 : 0];
  s.x = x_;
  s.y = y_;
  s.pending_wrap = pending_wrap_;
  s.origin = origin_;
  s.pen = pen_;
  s.g = g_;
  s.gl = gl_;
}

void Terminal::restore_cursor() {
  const Saved& s = saved_[alt_screen_ ? 1 : 0];
  // The saved row is a screen row, hence move_to and not move_to_origin, whatever the origin mode.
  move_to(s.x, s.y);
  // The owed wrap returns only if the cursor is in the last column again. Saved at column 79 of 80
  // and restored at 100 columns, it is dropped.
  pending_wrap_ = s.pending_wrap && x_ == cols_ - 1 && autowrap_;
  origin_ = s.origin;
  pen_ = s.pen;
  g_ = s.g;
  gl_ = s.gl;
  single_shift_ = -1;
}

// Resets modes, margins, pen and character sets but leaves the text, the cursor's place, the tab
// stops and the mouse modes alone.
void Terminal::soft_reset() {
  cursor_visible_ = true;
  insert_ = false;
  origin_ = false;
  autowrap_ = true;
  modes_.app_cursor = false;
  modes_.app_keypad = false;
  top_ = 0;
  bottom_ = rows_;
  pen_ = Cell{' ', CodePage::Unicode, Role::Client};
  g_ = {};
  gl_ = 0;
  single_shift_ = -1;
  saved_ = {};
  pending_wrap_ = false;
  damaged_ = true;
}

void Terminal::full_reset() {
  // soft_reset does not change screens, so without this a reset made on the alternate screen would
  // leave the program drawing there.
  if (alt_screen_) switch_screen(false, false);
  soft_reset();
  // Covers what soft_reset leaves in modes_, such as mouse tracking, bracketed paste and newline
  // mode.
  modes_ = TermModes{};
  cursor_shape_ = 0;
  last_char_ = 0;
  reset_tabs();
  primary_.fill(0, 0, cols_, rows_, blank());
  alternate_.fill(0, 0, cols_, rows_, blank());
  move_to(0, 0);
}

}  // namespace platform
