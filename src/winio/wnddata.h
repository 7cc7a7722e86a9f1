// The per-window record of a console window and the operations on its text buffer and
// keyboard queue. Private to the library.
//
// Text buffer block: byte 0 is a sentinel NUL, text starts at byte 1 (fpBuffer). Lines follow
// one another, each ended by one NUL. Positions are byte offsets from the block's start, so
// they survive a resize that moves the block, and a discard that moves the block's start.
// The bufsize bytes from `block` on are the text, whether they lie in the global block or in
// the slide area: the global block's bytes are stale while the text is away (come_home brings
// it back before the global block is used as such).
//
// Invariants kept by every operation (check_invariants() tests them):
//  - block[0] == 0; bufused + 1 < bufsize; block[fpBuffer + bufused] == 0 and every byte after
//    it is 0 (the used text is followed only by NULs).
//  - The current line is the last line: it starts at fpCurrLine and holds no NUL before
//    fpBuffer + bufused. fpCurrLine <= fpCurr <= fpBuffer + bufused.
//  - xCurrPos == fpCurr - fpCurrLine.
//  - yCurrLine == number of NULs in [fpBuffer, fpCurrLine); yTopOfWin likewise for fpTopOfWin,
//    which is a line start; 0 <= yTopOfWin <= yCurrLine (the view never leaves the buffer).
//  - fpSOI is 0 (no mark) or lies in [fpBuffer, fpCurr].
//  - The keyboard queue indices lie in 0..255.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/win.h"
#include "winio/winio.h"

namespace winio {

using Pos = uint32_t;  // offset into the text buffer block; 0 (the sentinel) means "none"

constexpr Pos fpBuffer = 1;
constexpr int LINE_COLUMNS = 127;     // printable characters per line before it wraps
constexpr int KB_QUEUE_SIZE = 256;    // ring of 256 bytes holding at most 255 characters
constexpr int SCROLL_CODES = 9;       // SB_LINEUP .. SB_ENDSCROLL
constexpr int SCROLL_THUMB = 10000;   // step marker: go to the thumb position of the message
constexpr int SCROLL_NONE = 10001;    // step marker: do nothing
// A step of n lines that never reads as a marker: the view stops at the current line anyway,
// so a count equal to a marker is moved past them.
constexpr int line_step(int n) { return n == SCROLL_THUMB || n == SCROLL_NONE ? SCROLL_NONE + 1 : n; }
constexpr int MENU_IDS = 35;          // menu command ids 1..35 have handlers
constexpr int SAVE_NAME_SIZE = 80;

struct WINIO_WNDDATA {
  win::WORD bufsize = 0;      // bytes of the text block, sentinel included
  win::WORD bufused = 0;      // text bytes from fpBuffer to the last line's terminator
  win::WORD curr_font = win::SYSTEM_FIXED_FONT;
  int tCaret = 0;
  int tCR = 0;
  int32_t cLinesDiscarded = 0;
  int cxChar = 10;            // placeholders until the font is measured
  int cyChar = 16;
  int cxWidth = 0;
  int cyHeight = 0;
  int xWinWidth = 0;          // never below 0 (a minimised window shows nothing)
  int yWinHeight = 0;
  int xCurrPos = 0;
  int xLeftOfWin = 0;         // 0..126
  int yTopOfWin = 0;          // line counts are 32-bit: 65535 bytes hold more than 32767 lines
  int yCurrLine = 0;
  win::WORD pchKbIn = 0;
  win::WORD pchKbOut = 0;
  Pos fpTopOfWin = fpBuffer;
  Pos fpCurrLine = fpBuffer;
  Pos fpCurr = fpBuffer;
  Pos fpSOI = 0;              // start-of-input mark, 0 = none
  char* block = nullptr;      // the text: the locked block, or its place in the slide area
  uint8_t* fpKeyboard = nullptr;  // the locked keyboard ring, null without a queue
  win::HGLOBAL hBuffer = 0;
  win::HGLOBAL hKeyboard = 0;
  win::HMENU hMainMenu = 0;
  win::HMENU hFileMenu = 0;
  win::HMENU hHelpMenu = 0;
  LINEHANDLER pfnLine = nullptr;
  int tPaint = 1;
  int tEcho = 1;
  PAINT_FUNC paintentry_func = nullptr;
  PAINT_FUNC paintexit_func = nullptr;
  DESTROY_FUNC destroy_func = nullptr;
  std::array<MENU_FUNC, MENU_IDS> menu_func{};
  std::array<int, SCROLL_CODES> cScrollLR{};
  std::array<int, SCROLL_CODES> cScrollUD{};
  std::array<char, SAVE_NAME_SIZE> strSaveFile{};
  // Write position at the end of the previous repaint request of this window.
  int xCP = 0;
  int yCL = 0;
  win::HGLOBAL hSelf = 0;     // the global block holding this record
  // The marked line, counted with the discarded lines so that a discard keeps it on its text;
  // -1 none.
  int32_t yMark = -1;
};

// ---- text buffer (buffer.cpp) ----------------------------------------------------------------
// The block size a request gives: 0 -> 8192, below 4096 -> 4096, else as asked.
win::WORD buffer_size_for(win::WORD wBufSize);
// Allocates the text block and, unless wFlags has WINIO_FLAG_NOKEYBOARD, the keyboard ring.
// 1 on success, 0 when memory is short (nothing stays allocated).
int initialize_buffers(WINIO_HWND wd, win::WORD wBufSize, win::WORD wFlags);
void free_buffers(WINIO_HWND wd);

// ---- slide area (slide.cpp) ------------------------------------------------------------------
// Discarding moves the text's base forward in an area of eight blocks beside the global block,
// rather than the text down inside it: the text is moved only when its base reaches the area's
// end, back to the area's start. The area is made at the first discard (without one, for want
// of memory, the text moves down in the global block) and is kept outside the record, whose
// size on the global heap stays as it was.
//
// Drops the first cDiscard bytes of the block (the sentinel and the discarded lines but the
// last one's NUL, which becomes the new sentinel): every other byte keeps its offset less
// cDiscard, and the block ends in cDiscard more NUL bytes.
void drop_front(WINIO_HWND wd, uint32_t cDiscard);
// Where drop_front leaves the text: `base` is the block's offset in the slide area (0 while the
// text is at home: the first discard makes the area and starts there), and a drop of c bytes
// moves it on by c, or back to 0 when the block would pass the area's end.
uint32_t slide_base(const WINIO_WNDDATA* wd);
uint32_t slide_after_drop(const WINIO_WNDDATA* wd, uint32_t base, uint32_t c);
// Makes the block the bufsize bytes at `base` of the slide area, as drops that leave it there
// would (the area is made first when the text is at home); their bytes are left as they are.
// Without memory for an area the text stays at home. Returns the block.
char* slide_to(WINIO_HWND wd, uint32_t base);
// Puts the text back in the global block and lets the slide area go; for a resize or the end.
void come_home(WINIO_HWND wd);
// A new text block for the record: any area an earlier record at its address had is forgotten.
void forget_slide(const WINIO_WNDDATA* wd);
// The slide area holding the text and its size in bytes; null while the text is at home.
const char* slide_area(const WINIO_WNDDATA* wd, uint32_t* size);
// Zero-fills the text, empties the view, the counters and the keyboard queue.
void reset_buffer(WINIO_HWND wd);
// Makes room for cch more bytes by discarding whole lines before the current line, in units of
// an eighth of the block. The test for room is inline: output calls make it for every piece.
void discard_for(WINIO_HWND wd, uint32_t cch);
inline void make_avail(WINIO_HWND wd, uint32_t cch) {
  if (static_cast<uint64_t>(wd->bufused) + cch + 1 >= wd->bufsize) discard_for(wd, cch);
}
// Stores cch output bytes: printable runs are copied at once, tabs expand to the next multiple
// of 8, lines wrap after 127 printable characters, control bytes edit as documented in
// buffer.cpp. Bytes that cannot be stored even after discarding every earlier line are dropped.
void append2buffer(WINIO_HWND wd, const char* pch, uint32_t cch);
// How the output moves the view (compute_repaint, putlines): a current line past the view's
// bottom lands close to its middle; a write column outside it likewise.
inline int top_following(int top, int height, int y) {
  return top + height < y ? std::max(0, y - (height + 1) / 2) : top;
}
inline int left_following(int left, int width, int x) {
  return x < left || left + width < x ? std::clamp(x - (width + 1) / 2, 0, LINE_COLUMNS - 1) : left;
}
// The view's top as compute_repaint would leave it after each line, kept as a number while
// painting is off (see putlines).
struct ViewFollow {
  int top;
  int height;      // yWinHeight
  Pos top_at = 0;  // where line `top` starts, when known (known_at)
  bool known_at = false;
};
// Stores the plain lines at the start of pch[0..cch) as append2buffer would, each as if given
// alone after the room test of the output step, and moves view->top after each as the output
// step would. A plain line is printable bytes and tabs ending in a line feed, stored at the end
// of the text without a wrap and without any discard; the last piece, without its line feed,
// may be one as well. Stops at the first piece that is not one, and returns the bytes used.
uint32_t append_plain_lines(WINIO_HWND wd, const char* pch, uint32_t cch, ViewFollow* view);
// The offsets of a text at which the caller's output calls ended, ascending: a piece of putlines
// ends at each of them besides after each line feed. The cursor only moves forward, but for
// seek.
struct PieceCuts {
  const uint32_t* at = nullptr;
  uint32_t count = 0;
  uint32_t next = 0;
  // The first cut past pos, or end when there is none before it.
  uint32_t after(uint32_t pos, uint32_t end) {
    while (next < count && at[next] <= pos) ++next;
    return next < count && at[next] < end ? at[next] : end;
  }
  void seek(uint32_t pos) { next = static_cast<uint32_t>(std::upper_bound(at, at + count, pos) - at); }
  // Where the piece that starts at pos ends: past its line feed, at the next cut, or at end.
  uint32_t piece_end(const char* text, uint32_t pos, uint32_t end) {
    const uint32_t lim = after(pos, end);
    const void* lf = std::memchr(text + pos, '\n', lim - pos);
    return lf != nullptr ? static_cast<uint32_t>(static_cast<const char*>(lf) - text) + 1 : lim;
  }
};
// Stores the pieces of text[from, to) with painting off as addchars would store each (see
// putlines), following the view in view->top. With skip, plain lines far more than the block
// holds go through append_past_buffer.
void put_pieces(WINIO_HWND wd, const char* text, uint32_t from, uint32_t to, PieceCuts* cuts, ViewFollow* view,
                bool skip);
// Brings the record's view to view->top.
void bring_view(WINIO_HWND wd, const ViewFollow& view);
// Takes the plain pieces of text from `from` on (printable bytes and tabs, each piece through its
// line feed or up to a cut; " \b" as a piece of its own) as put_pieces would, with the record's
// view followed and brought to it: the discards they make are found from the lengths the lines
// would have, and only the lines the block keeps at the end are stored. Returns where it
// stopped: to, or the start of the first piece it cannot take.
uint32_t append_past_buffer(WINIO_HWND wd, const char* text, uint32_t from, uint32_t to, PieceCuts* cuts);
// append_past_buffer counts bits with the processor's popcnt instruction where it has one; false
// makes it use the portable count (tests run both).
void past_buffer_allow_popcnt(bool allowed);
Pos nextline(const WINIO_WNDDATA* wd, Pos p);
Pos prevline(const WINIO_WNDDATA* wd, Pos p);
// Length of the line starting at p, and of the longest stored line.
uint32_t line_length(const WINIO_WNDDATA* wd, Pos p);
uint32_t longest_line(const WINIO_WNDDATA* wd);
// Puts the view's top on line y (clamped to 0..yCurrLine), walking from the nearest known line.
void set_view_top(WINIO_WNDDATA* wd, int y);
// The NUL bytes in [p, end).
int count_line_ends(const char* p, const char* end);
// Empty string when every invariant of the header holds, else what is broken.
const char* check_invariants(const WINIO_WNDDATA* wd);

// ---- keyboard queue (buffer.cpp) -------------------------------------------------------------
bool kb_empty(const WINIO_WNDDATA* wd);
// Queues c; a full queue or a window without one refuses it (false), a full one with a beep.
// typed is the code point typed for it when that lies beyond ASCII (c is then its byte in the
// code page, or '?'), 0 when c is all there is.
bool kb_put(WINIO_HWND wd, uint8_t c, char32_t typed = 0);
// Takes the next byte, and in *typed (when given) what kb_put was told was typed for it; only
// called when the queue is not empty.
uint8_t kb_get(WINIO_HWND wd, char32_t* typed = nullptr);
// The typed code points of the queue's slots (typed_keys.cpp); a record's are forgotten when
// its buffers are made or freed.
void kb_set_typed(const WINIO_WNDDATA* wd, int index, char32_t typed);
char32_t kb_typed(const WINIO_WNDDATA* wd, int index);
void kb_forget_typed(const WINIO_WNDDATA* wd);

}  // namespace winio
