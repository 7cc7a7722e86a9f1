// putlines against putchars called once a line: two windows of the same small text block take
// the same text, one each way, with painting off; their text and every position and count of
// the record must end the same, through thousands of discards.
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "winio_test.h"

namespace winio_test {
namespace {

// Lines of every kind the text block treats apart: plain lines with tabs (the common case),
// lines past the wrap width, carriage returns, backspaces and escapes (also at wrap points),
// bells and dropped control bytes, high bytes, and lines without a line feed at the end.
std::string mixed_text(uint32_t seed, std::size_t bytes, int unusual_percent) {
  std::mt19937 r(seed);
  auto pick = [&](int n) { return static_cast<int>(r() % static_cast<unsigned>(n)); };
  std::string out;
  while (out.size() < bytes) {
    const int kind = pick(100);
    const int len = kind < 80 ? pick(60) : kind < 95 ? 100 + pick(120) : 200 + pick(300);
    for (int k = 0; k < len; ++k) {
      const int c = pick(100);
      if (c < 85 - unusual_percent) out.push_back(static_cast<char>(' ' + pick(95)));
      else if (c < 92 - unusual_percent) out.push_back('\t');
      else if (c < 92) out.push_back("\b\r\x1b\x07\x01\x00\xff\x1c"[pick(8)]);
      else out.push_back(static_cast<char>(0x80 + pick(127)));
    }
    out.push_back('\n');
  }
  return out;
}

struct Case {
  const char* name;
  uint32_t seed;
  int unusual_percent;  // share of bytes that are control bytes other than tab and line feed
  int chunk;            // bytes handed to putlines at a time (its pieces end anywhere)
  win::WORD block;      // the text block's size
};

class PutLines : public Desk, public ::testing::WithParamInterface<Case> {};

// Every field putlines may touch.
std::string fields_of(const winio::WINIO_WNDDATA* wd) {
  char fields[320];
  std::snprintf(fields, sizeof fields,
                " used %u curr %u line %u top %u ytop %d ycurr %d x %d left %d gone %d soi %u ycl %d xcp %d"
                " bottom %d",
                wd->bufused, wd->fpCurr, wd->fpCurrLine, wd->fpTopOfWin, wd->yTopOfWin,
                wd->yCurrLine, wd->xCurrPos, wd->xLeftOfWin, wd->cLinesDiscarded, wd->fpSOI,
                wd->yCL, wd->xCP, wd->cScrollUD[win::SB_BOTTOM]);
  return fields;
}

std::string text_of(const winio::WINIO_WNDDATA* wd) {
  return std::string(wd->block + winio::fpBuffer, wd->bufused + 1u);
}


TEST_P(PutLines, EndsAsPutcharsOnceALineWould) {
  const Case& c = GetParam();
  const std::string text = mixed_text(c.seed, 400000, c.unusual_percent);
  // One window takes the text both ways, emptied between: the view's size is the same.
  HWND w = window("A", c.block);
  winio::winio_setpaint(w, 0);
  winio::WINIO_HWND wd = data(w);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t lf = text.find('\n', at);
    const std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
    // The pieces end where the chunks do too, as the caller's would.
    const std::size_t chunk_end = (at / c.chunk + 1) * c.chunk;
    const std::size_t piece_end = std::min(end, chunk_end);
    winio::putchars(text.data() + at, static_cast<uint32_t>(piece_end - at));
    at = piece_end;
  }
  const std::string want_fields = fields_of(wd), want_text = text_of(wd);
  EXPECT_GT(wd->cLinesDiscarded, 1000);

  winio::reset_buffer(wd);
  for (std::size_t at = 0; at < text.size(); at += c.chunk) {
    const std::size_t n = std::min<std::size_t>(c.chunk, text.size() - at);
    winio::putlines(text.data() + at, static_cast<uint32_t>(n));
    ASSERT_STREQ(winio::check_invariants(wd), "") << "after byte " << at + n;
  }
  EXPECT_EQ(fields_of(wd), want_fields);
  EXPECT_TRUE(text_of(wd) == want_text) << "the stored text differs";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PutLines,
    ::testing::Values(Case{"plain_lines", 1, 0, 4096, 32768}, Case{"few_controls", 2, 2, 1000, 32768},
                      Case{"many_controls", 3, 12, 777, 8192}, Case{"small_block", 4, 1, 4096, 4096},
                      Case{"small_chunks", 5, 3, 37, 16384}),
    [](const auto& p) { return std::string(p.param.name); });

// Output as type hands it on: mostly plain lines, after every 25th line the piece " \b" (a room
// test and nothing else), calls of the caller that end anywhere in a line, and now and then a
// line the bulk path cannot count (a carriage return, a backspace, a bell). One putlines call
// takes it all, with the cuts where the caller's calls ended; putchars once a piece is the
// reference. The text and every field must end the same, and the block must lie at the same
// place of the slide area.
struct BulkCase {
  const char* name;
  uint32_t seed;
  win::WORD block;
  std::size_t bytes;
  int long_percent;    // lines past the wrap width, some up to type's break length
  int empty_percent;   // empty lines
  int tab_percent;     // share of a line's bytes that are tabs
  int odd_per_mille;   // lines holding a byte that is neither printable, a tab nor a line feed
  uint32_t cut_every;  // the caller's calls end after about this many bytes, 0 never
  std::size_t before;  // bytes of plain lines already in the block when the call comes
  bool final_lf;       // the text ends with a line feed
  int view_lines;      // the window's height in lines, 0 as made
};

struct BulkText {
  std::string text;
  std::vector<uint32_t> cuts;
};

BulkText bulk_text(const BulkCase& c) {
  std::mt19937 r(c.seed);
  auto pick = [&](int n) { return static_cast<int>(r() % static_cast<unsigned>(n)); };
  BulkText out;
  std::string& t = out.text;
  uint32_t next_cut = c.cut_every != 0 ? 1 + r() % c.cut_every : UINT32_MAX;
  int lines = 0;
  while (t.size() < c.bytes) {
    const int kind = pick(100);
    const int len = kind < c.empty_percent ? 0 : kind < c.empty_percent + c.long_percent ? 120 + pick(90) : pick(70);
    const bool odd = pick(1000) < c.odd_per_mille;
    for (int k = 0; k < len; ++k) {
      if (odd && k == len / 2) t.push_back("\r\b\x07\x1b"[pick(4)]);
      else t.push_back(pick(100) < c.tab_percent ? '\t' : static_cast<char>(' ' + pick(95)));
      if (t.size() >= next_cut) {
        out.cuts.push_back(static_cast<uint32_t>(t.size()));
        next_cut = static_cast<uint32_t>(t.size()) + 1 + r() % c.cut_every;
      }
    }
    t.push_back('\n');
    if (++lines % 25 == 0) {
      t += " \b";
      out.cuts.push_back(static_cast<uint32_t>(t.size()));
    }
  }
  if (!c.final_lf) t += "the last line, without its end";
  std::sort(out.cuts.begin(), out.cuts.end());
  out.cuts.erase(std::unique(out.cuts.begin(), out.cuts.end()), out.cuts.end());
  while (!out.cuts.empty() && out.cuts.back() >= t.size()) out.cuts.pop_back();
  return out;
}

class PutLinesBulk : public Desk, public ::testing::WithParamInterface<BulkCase> {
 protected:
  // The window emptied, its text at home, holding the lines that come before.
  void fresh(HWND w, const BulkCase& c) {
    winio::winio_setbufsize(w, c.block, 1);
    winio::winio_setpaint(w, 0);
    if (c.view_lines != 0) {
      winio::WINIO_HWND wd = data(w);
      win::SendMessage(w, win::WM_SIZE, 0, win::MAKELONG(400, static_cast<win::WORD>(c.view_lines * wd->cyChar)));
    }
    std::mt19937 r(c.seed + 1);
    std::string before;
    while (before.size() < c.before) before += std::string(r() % 50, 'b') + "\n";
    winio::putchars(before.data(), static_cast<uint32_t>(before.size()));
  }

  static std::string state_of(const winio::WINIO_WNDDATA* wd) {
    uint32_t size = 0;
    const char* area = winio::slide_area(wd, &size);
    return fields_of(wd) + " height " + std::to_string(wd->yWinHeight) + " base " +
           std::to_string(area != nullptr ? wd->block - area : -1);
  }

  // putchars once a piece, then putlines with the cuts, from the same start: the same text, fields
  // and place in the slide area.
  void expect_same_as_putchars(const BulkCase& c, const BulkText& bt) {
    const std::string& text = bt.text;
    HWND w = window("A", c.block);
    winio::WINIO_HWND wd = data(w);
    fresh(w, c);
    std::size_t cut = 0;
    for (std::size_t at = 0; at < text.size();) {
      while (cut < bt.cuts.size() && bt.cuts[cut] <= at) ++cut;
      const std::size_t lf = text.find('\n', at);
      std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
      if (cut < bt.cuts.size()) end = std::min<std::size_t>(end, bt.cuts[cut]);
      winio::putchars(text.data() + at, static_cast<uint32_t>(end - at));
      at = end;
    }
    const std::string want = state_of(wd), want_text = text_of(wd);
    EXPECT_GT(wd->cLinesDiscarded, 100);

    // With the processor's bit count and vector instructions, and without.
    for (bool popcnt : {true, false}) {
      winio::past_buffer_allow_popcnt(popcnt);
      fresh(w, c);
      winio::putlines(text.data(), static_cast<uint32_t>(text.size()), bt.cuts.data(), static_cast<uint32_t>(bt.cuts.size()));
      winio::past_buffer_allow_popcnt(true);
      ASSERT_STREQ(winio::check_invariants(wd), "") << "popcnt " << popcnt;
      EXPECT_EQ(state_of(wd), want) << "popcnt " << popcnt;
      EXPECT_TRUE(text_of(wd) == want_text) << "the stored text differs, popcnt " << popcnt;
    }
  }
};

TEST_P(PutLinesBulk, EndsAsPutcharsOnceAPieceWould) { expect_same_as_putchars(GetParam(), bulk_text(GetParam())); }

// One line that wraps again and again, cut by the caller every three bytes: each piece is counted
// on its own, and the checkpoints of the line's pieces fill more than one ring's worth.
TEST_F(PutLinesBulk, OneWrappedLineCutEveryFewBytes) {
  const BulkCase c{"one_line", 0, 4096, 0, 0, 0, 0, 0, 0, 976, true, 6};
  BulkText bt;
  while (bt.text.size() < 3 * c.block) {
    bt.cuts.push_back(static_cast<uint32_t>(bt.text.size()));
    bt.text += ".:\xb0";
  }
  bt.cuts.erase(bt.cuts.begin());
  expect_same_as_putchars(c, bt);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PutLinesBulk,
    ::testing::Values(
        // name, seed, block, bytes, long %, empty %, tab %, odd per mille, cut every, before, final lf, view
        BulkCase{"type_like", 11, 32760, 3000000, 2, 5, 3, 0, 4096, 20000, true, 0},
        BulkCase{"smallest_block", 12, 4096, 400000, 3, 5, 5, 0, 300, 3000, true, 0},
        BulkCase{"clip_block_tall_view", 13, 8192, 600000, 2, 5, 4, 0, 1000, 0, true, 300},
        BulkCase{"short_view", 14, 8192, 600000, 2, 5, 4, 0, 1000, 5000, true, 1},
        BulkCase{"long_lines_and_tabs", 15, 8192, 600000, 60, 0, 15, 0, 777, 0, true, 0},
        BulkCase{"long_lines_cut_often", 23, 8192, 600000, 80, 0, 5, 0, 50, 0, true, 3},
        BulkCase{"all_tabs", 16, 4096, 300000, 20, 0, 100, 0, 500, 100, true, 0},
        BulkCase{"empty_lines", 17, 4096, 200000, 0, 90, 0, 0, 64, 1000, true, 0},
        BulkCase{"a_few_odd_lines", 18, 16384, 1000000, 3, 5, 3, 5, 4096, 8000, true, 0},
        BulkCase{"many_odd_lines", 19, 8192, 400000, 3, 5, 3, 80, 2000, 0, true, 0},
        BulkCase{"cuts_everywhere", 20, 4096, 200000, 10, 10, 10, 0, 7, 0, true, 0},
        BulkCase{"no_cuts", 21, 32760, 1000000, 5, 5, 5, 0, 0, 30000, true, 0},
        BulkCase{"no_final_line_feed", 22, 8192, 300000, 5, 5, 5, 0, 900, 0, false, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// With painting on every piece paints as it goes: the result is putchars' too.
TEST_F(Desk, PutLinesWithPaintingOnIsPutcharsALineAtATime) {
  const std::string text = mixed_text(9, 20000, 2);
  HWND w = window("A", 8192);
  winio::WINIO_HWND wd = data(w);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t lf = text.find('\n', at);
    const std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
    winio::putchars(text.data() + at, static_cast<uint32_t>(end - at));
    at = end;
  }
  const std::string want_fields = fields_of(wd), want_text = text_of(wd);
  winio::reset_buffer(wd);
  winio::putlines(text.data(), static_cast<uint32_t>(text.size()));
  EXPECT_EQ(fields_of(wd), want_fields);
  EXPECT_TRUE(text_of(wd) == want_text) << "the stored text differs";
}

}  // namespace
}  // namespace winio_test
