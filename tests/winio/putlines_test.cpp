// putlines against putchars called once a line: two windows of the same small text block take
// the same text, one each way, with painting off; their text and every position and count of
// the record must end the same, through thousands of discards.
#include <cstring>
#include <random>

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
