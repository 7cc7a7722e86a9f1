// A display shows the composed desktop and delivers raw input. The window manager composes
// the screen as cells (a character, a colour role, and for program output its own colours and
// attributes) and hands the display the rows that changed; the display turns typed text and mouse actions into input events. A
// display knows nothing of windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// What a cell shows; the display picks colours (or reverse video) for each role.
enum class Role : uint8_t {
  Desktop,
  Client,          // window client area: black on white
  ClientInverse,   // selected text in a client area
  CaptionActive,
  CaptionInactive,
  Frame,
  FrameActive,
  MenuBar,
  MenuItem,
  MenuSelected,
  MenuGrayed,
  ScrollBar,
  ScrollThumb,
  ScrollArrow,
  Button,
  ButtonFocused,
  Icon,
  IconActive,
  Dialog,
  Field,
  MenuMnemonic,          // the underlined letter of a menu title or item
  MenuSelectedMnemonic,  // the same in the selected title or item
  CaptionProgress,       // the done share of a caption showing progress
};

// What a cell's character is: a byte of Windows ANSI (1252) for the system and ANSI fonts, a
// byte of code page 437 for the OEM font and the box-drawing characters of frames, or a Unicode
// code point (the output of programs, which is UTF-8 text).
enum class CodePage : uint8_t { Ansi, Oem, Unicode };

// Attributes of a cell of program output.
constexpr uint16_t CELL_BOLD = 1;
constexpr uint16_t CELL_UNDERLINE = 2;
constexpr uint16_t CELL_REVERSE = 4;
constexpr uint16_t CELL_ITALIC = 8;
constexpr uint16_t CELL_WIDE = 16;       // the left half of a character two cells wide
constexpr uint16_t CELL_WIDE_TAIL = 32;  // the right half: shows nothing of its own
constexpr uint16_t CELL_DIM = 64;
constexpr uint16_t CELL_BLINK = 128;
constexpr uint16_t CELL_CONCEAL = 256;  // shown as its background
constexpr uint16_t CELL_STRIKE = 512;

// Combining marks a cell keeps after its base character (0 for none, the first ones first).
constexpr int kCellMarks = 2;

// A cell's own colour: kColorRole (the role's colour), a palette index, or a direct colour.
constexpr uint32_t kColorRole = 0;
constexpr uint32_t kColorIndexed = 0x01000000;  // | index 0..255 (0..15 the ANSI colours)
constexpr uint32_t kColorRgb = 0x02000000;      // | 0xRRGGBB
constexpr uint32_t color_kind(uint32_t c) { return c & 0xFF000000u; }

struct Cell {
  char32_t ch = ' ';  // a code-page byte, or a code point when cp is Unicode
  CodePage cp = CodePage::Ansi;
  Role role = Role::Desktop;
  uint16_t attrs = 0;
  uint32_t fg = kColorRole;
  uint32_t bg = kColorRole;
  char32_t marks[kCellMarks] = {};  // combining marks drawn over ch (Unicode cells only)
  bool operator==(const Cell&) const = default;
};

struct Screen {
  int cols = 0;
  int rows = 0;
  std::vector<Cell> cells;  // rows * cols, row-major
  Cell& at(int x, int y) { return cells[static_cast<size_t>(y) * cols + x]; }
  const Cell& at(int x, int y) const { return cells[static_cast<size_t>(y) * cols + x]; }
  void resize(int c, int r) {
    cols = c;
    rows = r;
    cells.assign(static_cast<size_t>(c) * r, Cell{});
  }
};

// Modifier bits of input events.
constexpr int MOD_SHIFT = 1;
constexpr int MOD_CTRL = 2;
constexpr int MOD_ALT = 4;

struct InputEvent {
  enum Kind : uint8_t { None, Key, MouseDown, MouseUp, MouseMove, Wheel, Resize, HangUp, Paste };
  Kind kind = None;
  // Key: a virtual-key code (win.h VK_*, letters 'A'..'Z', digits '0'..'9') and the character
  // it types in Windows ANSI (0 when it types none). Text typed that has no key of its own
  // (UTF-8 letters) comes as vk 0 with the character converted, '?' when it has no mapping.
  uint16_t vk = 0;
  uint8_t ch = 0;
  // Key: the code point typed when it lies beyond ASCII (ch is then its Windows ANSI byte, or
  // '?'), for windows that take text as Unicode (a program's terminal); 0 otherwise.
  char32_t uch = 0;
  int mods = 0;
  // Mouse: cell position; button 1 left, 2 middle, 3 right. Wheel: delta -1 up, +1 down.
  int x = 0;
  int y = 0;
  int button = 0;
  int wheel = 0;
  // Paste: what the host pasted in one go, as UTF-8.
  std::string text;
};

// The shapes of the mouse pointer: the arrow, the sizing arrows over a frame (left-right,
// up-down, and the two diagonals of its corners), the four-way arrow of a window being moved,
// and the hourglass of a desktop at work.
enum class Pointer : uint8_t { Arrow, SizeWE, SizeNS, SizeNWSE, SizeNESW, Move, Wait };

struct DisplayCounters {
  uint64_t bytes_written = 0;
  uint64_t flushes = 0;
};

class Display {
 public:
  virtual ~Display() = default;
  virtual int cols() const = 0;
  virtual int rows() const = 0;
  // Shows the screen. dirty[y] tells which rows changed since the last call; the display may
  // hold the update back (coalescing) until flush() or its own deadline.
  virtual void present(const Screen& screen, const std::vector<bool>& dirty) = 0;
  // Makes everything presented visible now (called when the program waits for input).
  virtual void flush() = 0;
  // Milliseconds until the display wants flush() called although input is not awaited; -1
  // when nothing is held back.
  virtual int flush_deadline_ms() const { return -1; }
  virtual void set_cursor(bool visible, int x, int y) = 0;
  // File descriptor to poll() for input, -1 when input does not come from a descriptor.
  virtual int input_fd() const = 0;
  // Takes one pending input event without blocking; false when there is none.
  virtual bool read_input(InputEvent* ev) = 0;
  virtual void bell() = 0;
  // Gives the terminal back in its normal mode; safe to call more than once and from a
  // signal handler's end path.
  virtual void restore() = 0;
  // The process is about to stop (SIGTSTP): gives the terminal back as restore() does, from the
  // signal handler. False when it cannot now (the handler interrupted the display's own work);
  // the stop is then to be made again later.
  virtual bool suspend() { return true; }
  // The process goes on after a stop: takes the terminal again and shows the whole screen anew.
  // Called from the message loop; nothing after restore().
  virtual void resume() {}
  // The terminal's size changed although no signal said so (a desktop server hears it from its
  // client): the next read_input() reports the Resize.
  virtual void size_changed() {}
  virtual DisplayCounters counters() const { return {}; }
  // Puts text (UTF-8, lines ending in LF) on the host's clipboard where the display can.
  virtual void set_clipboard(const std::string& utf8) { (void)utf8; }
  // The shape of the mouse pointer, where the display has a pointer of its own.
  virtual void set_pointer(Pointer p) { (void)p; }
};

}  // namespace platform
