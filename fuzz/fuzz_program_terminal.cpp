// Random bytes from a program through the program window's terminal into a screen: output in
// pieces of any size (invalid UTF-8, unknown and cut-off sequences, floods of line feeds), size
// changes, keys and mouse actions between them. After each step the screen and the scrollback
// must describe cells that can be drawn: Unicode scalar values in every cell and mark, the tail
// of a wide character right after its head and a head followed by its tail (unless it stands
// in the last column), and the cursor on the screen.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/progwin/terminal.h"

namespace {

void must(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

bool scalar(char32_t u) { return u <= 0x10FFFF && (u < 0xD800 || u > 0xDFFF); }

void check_row(const std::vector<platform::Cell>& row) {
  for (size_t x = 0; x < row.size(); ++x) {
    const platform::Cell& c = row[x];
    must(c.cp == platform::CodePage::Unicode, "a program cell that is not Unicode");
    must(scalar(c.ch), "a cell that is no Unicode scalar value");
    for (char32_t m : c.marks) must(m == 0 || scalar(m), "a mark that is no Unicode scalar value");
    must(!((c.attrs & platform::CELL_WIDE) && (c.attrs & platform::CELL_WIDE_TAIL)), "a cell both head and tail");
    if (c.attrs & platform::CELL_WIDE_TAIL)
      must(x > 0 && (row[x - 1].attrs & platform::CELL_WIDE), "a wide tail without its head");
    if ((c.attrs & platform::CELL_WIDE) && x + 1 < row.size())
      must((row[x + 1].attrs & platform::CELL_WIDE_TAIL) != 0, "a wide head without its tail");
  }
}

void check(const platform::Terminal& t) {
  std::vector<platform::Cell> row(static_cast<size_t>(t.cols()));
  for (int y = 0; y < t.rows(); ++y) {
    for (int x = 0; x < t.cols(); ++x) row[static_cast<size_t>(x)] = t.cell(y, x);
    check_row(row);
    (void)t.row_text(y);
  }
  const auto& sb = t.scrollback();
  must(sb.size() <= 64, "the scrollback outgrew its limit");
  for (size_t i = 0; i < sb.size(); ++i) {
    sb.cells(i, row.data(), t.cols());
    check_row(row);
    (void)sb.text(i);
  }
  must(t.cursor_row() >= 0 && t.cursor_row() < t.rows() && t.cursor_col() >= 0 && t.cursor_col() < t.cols(),
       "the cursor left the screen");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string answered;
  platform::Terminal t(20, 6, 64, [&](const char* b, size_t n) { answered.append(b, n); });
  size_t i = 0;
  while (i < size) {
    const uint8_t op = data[i++];
    if (op < 0xF0) {
      // A piece of output, its length from the op byte.
      const size_t n = std::min<size_t>(size - i, static_cast<size_t>(op % 64) + 1);
      t.feed(reinterpret_cast<const char*>(data + i), n);
      i += n;
    } else if (op < 0xF8 && i + 1 < size) {
      t.resize(1 + data[i] % 40, 1 + data[i + 1] % 12);
      i += 2;
    } else if (op < 0xFC && i + 1 < size) {
      t.key(static_cast<uint16_t>(data[i]), data[i + 1], op & 7);
      i += 2;
    } else if (i + 2 < size) {
      // A mouse action anywhere, even off the screen: the terminal keeps it inside.
      const auto action = static_cast<platform::MouseAction>(data[i] % 5);
      t.mouse(action, data[i] >> 5, data[i + 1] % 16 - 2, data[i + 2] % 48 - 4, op & 7);
      i += 3;
    }
    check(t);
  }
  return 0;
}
