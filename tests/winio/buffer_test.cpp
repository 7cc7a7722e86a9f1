// The text buffer: storing output bytes, the mark, discarding, the keyboard ring, the reset.
#include <random>

#include "winio_test.h"
#include "support/case_names.h"

namespace winio_test {
namespace {

using winio::WINIO_WNDDATA;

class Buffer : public Desk {
 protected:
  WINIO_WNDDATA rec_;
  WINIO_WNDDATA* wd_ = &rec_;

  void make(win::WORD size = 0, win::WORD flags = 0) {
    rec_ = WINIO_WNDDATA{};
    ASSERT_EQ(winio::initialize_buffers(wd_, size, flags), 1);
  }
  void SetUp() override {
    Desk::SetUp();
    make();
  }
  void TearDown() override {
    winio::free_buffers(wd_);
    Desk::TearDown();
  }
  // The output step's buffer part: room first, then the bytes.
  void put(const std::string& s) {
    winio::make_avail(wd_, static_cast<uint32_t>(s.size()));
    winio::append2buffer(wd_, s.data(), static_cast<uint32_t>(s.size()));
    ASSERT_STREQ(winio::check_invariants(wd_), "");
  }
  void mark() { wd_->fpSOI = wd_->fpCurr; }
};

struct AppendCase {
  const char* name;
  std::string prompt;  // written before the mark is set (empty: no mark)
  std::string input;
  std::vector<std::string> lines;
  int x;
};

class Append : public Buffer, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(Append, StoresBytesByTheRules) {
  const AppendCase& c = GetParam();
  if (!c.prompt.empty()) {
    put(c.prompt);
    mark();
  }
  put(c.input);
  EXPECT_EQ(lines_of(wd_), c.lines);
  EXPECT_EQ(wd_->xCurrPos, c.x);
  EXPECT_EQ(wd_->yCurrLine, static_cast<int>(c.lines.size()) - 1);
}

const std::string s127(127, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, Append,
    ::testing::Values(
        AppendCase{"tab_after_two_letters", "", "ab\tc", {"ab      c"}, 9},
        AppendCase{"tab_at_column_0", "", "\t", {"        "}, 8},
        AppendCase{"tab_at_column_8", "", "12345678\t", {"12345678        "}, 16},
        AppendCase{"wrap_at_127", "", s127 + "y", {s127, "y"}, 1},
        AppendCase{"tab_past_127_makes_a_longer_line", "", std::string(126, 'x') + "\ty",
                   {std::string(126, 'x') + "  ", "y"}, 1},
        AppendCase{"tabs_never_wrap", "", std::string(20, '\t'), {std::string(160, ' ')}, 160},
        AppendCase{"line_feed", "", "ab\ncd", {"ab", "cd"}, 2},
        AppendCase{"ignored_bytes", "", std::string("a\x01\x02\x03\x04\x05\x06\x0b\x0c\x0e\x1a\xff", 12) + "b",
                   {"ab"}, 2},
        AppendCase{"nul_is_ignored", "", std::string("a\0b", 3), {"ab"}, 2},
        AppendCase{"bell_stores_nothing", "", "a\ab", {"ab"}, 2},
        AppendCase{"high_bytes_are_printable", "", "\x1c\x7f\xfe", {"\x1c\x7f\xfe"}, 3},
        AppendCase{"backspace_at_mark_does_nothing", "C:\\>", "\b", {"C:\\>"}, 4},
        AppendCase{"backspace_after_three_letters", "C:\\>", "abc\b", {"C:\\>ab"}, 6},
        AppendCase{"escape_erases_to_the_mark_only", "C:\\>", "abc\x1b", {"C:\\>"}, 4},
        AppendCase{"escape_then_typing_continues_at_mark", "C:\\>", "abc\x1bz", {"C:\\>z"}, 5},
        AppendCase{"backspace_after_line_feed_stops_at_line_start", "", "ab\nc\b\b\b", {"ab", ""}, 0},
        AppendCase{"backspace_before_any_mark_stops_at_line_start", "", "abc\b\b\b\b", {""}, 0},
        AppendCase{"no_mark_never_crosses_a_wrap", "", s127 + "abc\b\b\b\b\b", {s127, ""}, 0},
        AppendCase{"carriage_return_overwrites", "", "hello\rHE", {"HEllo"}, 2},
        AppendCase{"carriage_return_goes_to_the_mark", "P>", "abc\rX", {"P>Xbc"}, 3},
        AppendCase{"line_feed_keeps_the_line_as_shown", "", "hello\rab\nz", {"abllo", "z"}, 1},
        AppendCase{"backspace_over_written_text_closes_up", "", "hello\rab\b", {"allo"}, 1},
        AppendCase{"backspace_crosses_a_wrap_back_to_the_mark", "P>", std::string(130, 'a') + "\b\b\b\b\b\b",
                   {"P>" + std::string(124, 'a')}, 126},
        AppendCase{"escape_across_wraps", "P>", std::string(300, 'a') + "\x1b", {"P>"}, 2}),
    support::case_names([](const AppendCase& c) { return c.name; }));

TEST_F(Buffer, EveryStoredOrDroppedByteValueAtEveryPlaceOfARun) {
  // Runs of printable bytes are found eight at a time: each byte value that is stored or
  // dropped without other effect is tried at each lane of a run, against the rule byte by byte.
  const std::string effects("\a\b\t\n\r\x1b", 6);
  for (int b = 0; b < 256; ++b) {
    if (effects.find(static_cast<char>(b)) != std::string::npos) continue;
    const bool stored = b >= 28 && b <= 254;
    for (int at = 0; at < 17; ++at) {
      winio::reset_buffer(wd_);
      const std::string before(static_cast<size_t>(at), 'p'), after(10, 'q');
      put(before + static_cast<char>(b) + after);
      const std::string expected = before + (stored ? std::string(1, static_cast<char>(b)) : "") + after;
      ASSERT_EQ(lines_of(wd_), (std::vector<std::string>{expected})) << "byte " << b << " at " << at;
    }
  }
}

TEST_F(Buffer, BackspaceMakesTheTextOneByteShorter) {
  put("C:\\>");
  mark();
  put("abc");
  ASSERT_EQ(wd_->bufused, 7);
  put("\b");
  EXPECT_EQ(wd_->bufused, 6);
  EXPECT_EQ(wd_->block[winio::fpBuffer + 6], 0);
}

TEST_F(Buffer, CarriageReturnSetsTheFlagForGood) {
  put("a\rb\nc");
  EXPECT_EQ(wd_->tCR, 1);
  put("\n");
  EXPECT_EQ(wd_->tCR, 1);
}

TEST_F(Buffer, LineFeedSetsTheMarkAndWrapDoesNot) {
  put("ab\n");
  EXPECT_EQ(wd_->fpSOI, wd_->fpCurrLine);
  winio::Pos m = wd_->fpSOI;
  put(s127 + "z");
  EXPECT_EQ(wd_->fpSOI, m);
  EXPECT_EQ(wd_->yCurrLine, 2);
}

TEST_F(Buffer, LineWalking) {
  put("one\ntwo\n\nfour");
  winio::Pos p = winio::fpBuffer;
  winio::Pos two = winio::nextline(wd_, p);
  winio::Pos three = winio::nextline(wd_, two);
  winio::Pos four = winio::nextline(wd_, three);
  EXPECT_EQ(four, wd_->fpCurrLine);
  EXPECT_EQ(winio::prevline(wd_, four), three);
  EXPECT_EQ(winio::prevline(wd_, three), two);
  EXPECT_EQ(winio::prevline(wd_, two), winio::fpBuffer);  // the sentinel ends the search
}

struct SizeCase {
  win::WORD asked;
  win::WORD got;
};
class Sizes : public Buffer, public ::testing::WithParamInterface<SizeCase> {};
TEST_P(Sizes, RequestGivesBlockSize) {
  winio::free_buffers(wd_);
  make(GetParam().asked);
  EXPECT_EQ(wd_->bufsize, GetParam().got);
}
INSTANTIATE_TEST_SUITE_P(Cases, Sizes,
                         ::testing::Values(SizeCase{0, 8192}, SizeCase{1, 4096}, SizeCase{4095, 4096},
                                           SizeCase{4097, 4097}, SizeCase{32760, 32760},
                                           SizeCase{65535, 65535}),
    support::case_names([](const SizeCase& c) { return "asked_" + std::to_string(c.asked); }));

// Discard arithmetic: lines of 99 characters are 100 bytes with their terminator.
struct DiscardCase {
  const char* name;
  win::WORD size;
  int full_lines;
  int tail;           // characters of the current line
  uint32_t request;   // bytes asked for
  int dropped;        // lines that must go
};
class Discard : public Buffer, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(Discard, DropsWholeLinesInUnitsOfAnEighth) {
  const DiscardCase& c = GetParam();
  winio::free_buffers(wd_);
  make(c.size);
  for (int i = 0; i < c.full_lines; ++i) {
    std::string line = std::to_string(i);
    line.resize(99, '.');
    put(line + "\n");
  }
  put(std::string(static_cast<size_t>(c.tail), 't'));
  winio::set_view_top(wd_, 60);
  int y0 = wd_->yCurrLine;
  int used0 = wd_->bufused;
  winio::make_avail(wd_, c.request);
  ASSERT_STREQ(winio::check_invariants(wd_), "");
  EXPECT_EQ(wd_->cLinesDiscarded, c.dropped);
  EXPECT_EQ(wd_->yCurrLine, y0 - c.dropped);
  EXPECT_EQ(wd_->yTopOfWin, 60 - c.dropped);
  EXPECT_EQ(wd_->bufused, used0 - 100 * c.dropped);
  EXPECT_EQ(lines_of(wd_).front().substr(0, 3), (std::to_string(c.dropped) + "..").substr(0, 3));
  EXPECT_EQ(current_line(wd_), std::string(static_cast<size_t>(c.tail), 't'));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Discard,
    ::testing::Values(
        // 8175 bytes used: 20 more do not fit, one unit of 1024 bytes goes: 11 lines.
        DiscardCase{"default_buffer_20_bytes", 8192, 81, 75, 20, 11},
        // 8170 used: 20 more still fit.
        DiscardCase{"default_buffer_room_left", 8192, 81, 70, 20, 0},
        // 1025 bytes are two units, 2048 bytes: 21 lines.
        DiscardCase{"two_units", 8192, 81, 75, 1025, 21},
        // The shell's main window: units of 4095 bytes, 41 lines.
        DiscardCase{"main_window_unit", 32760, 327, 50, 100, 41},
        DiscardCase{"zero_request_on_a_full_buffer", 8192, 81, 90, 0, 0}),
    support::case_names([](const DiscardCase& c) { return c.name; }));

TEST_F(Buffer, DiscardOfTheViewTopPutsTheViewOnTheFirstLine) {
  for (int i = 0; i < 81; ++i) put(std::string(99, 'a') + "\n");
  winio::set_view_top(wd_, 3);  // inside the unit that goes
  put(std::string(100, 'b'));
  EXPECT_GT(wd_->cLinesDiscarded, 3);
  EXPECT_EQ(wd_->yTopOfWin, 0);
  EXPECT_EQ(wd_->fpTopOfWin, winio::fpBuffer);
}

TEST_F(Buffer, DiscardMovesTheMarkWithTheText) {
  for (int i = 0; i < 81; ++i) put(std::string(99, 'a') + "\n");
  put("P>");
  mark();
  put(std::string(100, 'b'));  // forces a discard
  ASSERT_GT(wd_->cLinesDiscarded, 0);
  put(std::string(99, '\b'));
  EXPECT_EQ(current_line(wd_), "P>b");
  put("\x1b");
  EXPECT_EQ(current_line(wd_), "P>");
}

// Empty lines are one byte each: a unit of the largest block holds far more line ends than one
// byte of a counter can, and every one of them is counted.
TEST_F(Buffer, DiscardCountsDenseLineEnds) {
  winio::free_buffers(wd_);
  make(65535);
  put(std::string(64000, '\n'));
  const int y0 = wd_->yCurrLine, used0 = wd_->bufused;
  winio::make_avail(wd_, 8000);
  ASSERT_STREQ(winio::check_invariants(wd_), "");
  EXPECT_GT(wd_->cLinesDiscarded, 4096);
  EXPECT_EQ(wd_->yCurrLine, y0 - wd_->cLinesDiscarded);
  EXPECT_EQ(wd_->bufused, used0 - wd_->cLinesDiscarded);
}

// The count of dropped lines is 32-bit: a long run stops it at its largest value instead of
// overflowing into negative counts.
TEST_F(Buffer, DiscardedLineCountStopsAtItsLargestValue) {
  wd_->cLinesDiscarded = INT32_MAX - 2;
  for (int i = 0; i < 200; ++i) put(std::string(99, 'a') + "\n");
  EXPECT_EQ(wd_->cLinesDiscarded, INT32_MAX);
  winio::WINIOINFO wi{};
  winio::get_info(wd_, &wi);
  EXPECT_EQ(wi.cDiscarded, INT32_MAX);
}

TEST_F(Buffer, AppendLargerThanTheBufferIsBounded) {
  winio::free_buffers(wd_);
  make(4096);
  std::string big;
  for (int i = 0; i < 200; ++i) big += "line " + std::to_string(i) + std::string(40, '-') + "\n";
  big += "last";
  put(big);  // about 10 KB into 4 KB
  EXPECT_EQ(current_line(wd_), "last");
  auto lines = lines_of(wd_);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].substr(0, 9), "line 199-");
  EXPECT_EQ(wd_->cLinesDiscarded + static_cast<int>(lines.size()), 201);
}

TEST_F(Buffer, OneTabLineFillingTheWholeBufferStaysInside) {
  winio::free_buffers(wd_);
  make(4096);
  put(std::string(1000, '\t'));  // 8000 spaces cannot fit
  EXPECT_LT(wd_->bufused + 1u, wd_->bufsize);
  put("\nafter");
  EXPECT_EQ(current_line(wd_), "after");
}

TEST_F(Buffer, ResetEmptiesEverything) {
  put("abc\ndef");
  winio::kb_put(wd_, 'k');
  winio::reset_buffer(wd_);
  EXPECT_EQ(lines_of(wd_), std::vector<std::string>{""});
  for (uint32_t i = 1; i < wd_->bufsize; ++i) ASSERT_EQ(wd_->block[i], 0) << i;
  EXPECT_TRUE(winio::kb_empty(wd_));
  EXPECT_EQ(wd_->yCurrLine, 0);
  EXPECT_EQ(wd_->cLinesDiscarded, 0);
  ASSERT_STREQ(winio::check_invariants(wd_), "");
}

// Lines of 63 characters are 64 bytes with their terminator: in a 4096-byte block each discard
// drops eight of them, 512 bytes, so the text's base steps through the slide area in equal
// steps, lands exactly on its end once a turn and goes back to its start.
class Slide : public Buffer {
 protected:
  int written_ = 0;
  void SetUp() override {
    Desk::SetUp();
    make(4096);
  }
  void put_line() {
    std::string n = std::to_string(written_++);
    put(n + std::string(63 - n.size(), '.') + "\n");
  }
  // The stored lines are the newest ones written, in order, and nothing else.
  void expect_newest() {
    auto lines = lines_of(wd_);
    ASSERT_EQ(lines.back(), "");
    ASSERT_EQ(wd_->cLinesDiscarded + static_cast<int>(lines.size()) - 1, written_);
    for (size_t k = 0; k + 1 < lines.size(); ++k)
      ASSERT_EQ(lines[k].substr(0, lines[k].find('.')), std::to_string(wd_->cLinesDiscarded + static_cast<int>(k)));
  }
};

TEST_F(Slide, ManyTurnsOfTheAreaKeepTheNewestLinesAndTheNulTail) {
  int turns = 0, ends_reached = 0;
  const char* last_base = wd_->block;
  while (turns < 3) {
    put_line();
    ASSERT_NO_FATAL_FAILURE(expect_newest()) << "after line " << written_;
    uint32_t size = 0;
    const char* area = winio::slide_area(wd_, &size);
    if (area == nullptr) continue;
    if (wd_->block + wd_->bufsize == area + size) ++ends_reached;
    if (wd_->block == area && last_base != area) ++turns;
    last_base = wd_->block;
  }
  EXPECT_GE(ends_reached, 2);  // the area filled to its last byte before the text went back
}

TEST_F(Slide, TheTextComesHomeWhole) {
  const char* home = wd_->block;
  for (int k = 0; k < 300; ++k) put_line();
  uint32_t size = 0;
  ASSERT_NE(winio::slide_area(wd_, &size), nullptr);
  ASSERT_NE(wd_->block, home);
  const auto before = lines_of(wd_);
  const int top = wd_->yTopOfWin;
  winio::come_home(wd_);
  EXPECT_EQ(wd_->block, home);
  EXPECT_EQ(winio::slide_area(wd_, &size), nullptr);
  EXPECT_EQ(lines_of(wd_), before);
  EXPECT_EQ(wd_->yTopOfWin, top);
  ASSERT_STREQ(winio::check_invariants(wd_), "");
  // and discarding goes on from there as before
  for (int k = 0; k < 300; ++k) put_line();
  ASSERT_NO_FATAL_FAILURE(expect_newest());
}

TEST_F(Slide, ResetAfterSlidingLeavesOnlyNuls) {
  for (int k = 0; k < 200; ++k) put_line();
  uint32_t size = 0;
  ASSERT_NE(winio::slide_area(wd_, &size), nullptr);
  winio::reset_buffer(wd_);
  EXPECT_EQ(lines_of(wd_), std::vector<std::string>{""});
  for (uint32_t i = 0; i < wd_->bufsize; ++i) ASSERT_EQ(wd_->block[i], 0) << i;
  written_ = 0;
  for (int k = 0; k < 200; ++k) put_line();
  ASSERT_NO_FATAL_FAILURE(expect_newest());
}

TEST_F(Buffer, KeyboardQueueHolds255InOrder) {
  for (int i = 0; i < 255; ++i) ASSERT_TRUE(winio::kb_put(wd_, static_cast<uint8_t>(i))) << i;
  EXPECT_FALSE(winio::kb_put(wd_, 'x'));  // the 256th is refused
  for (int i = 0; i < 255; ++i) ASSERT_EQ(winio::kb_get(wd_), i);
  EXPECT_TRUE(winio::kb_empty(wd_));
}

TEST_F(Buffer, KeyboardQueueWrapsAround) {
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(winio::kb_put(wd_, static_cast<uint8_t>(i)));
    ASSERT_TRUE(winio::kb_put(wd_, static_cast<uint8_t>(i + 1)));
    ASSERT_EQ(winio::kb_get(wd_), static_cast<uint8_t>(i));
    ASSERT_EQ(winio::kb_get(wd_), static_cast<uint8_t>(i + 1));
  }
  EXPECT_LT(wd_->pchKbIn, 256);
  EXPECT_TRUE(winio::kb_empty(wd_));
}

TEST_F(Buffer, NoKeyboardQueueIgnoresKeys) {
  winio::free_buffers(wd_);
  make(0, winio::WINIO_FLAG_NOKEYBOARD);
  EXPECT_EQ(wd_->fpKeyboard, nullptr);
  EXPECT_FALSE(winio::kb_put(wd_, 'a'));
  EXPECT_TRUE(winio::kb_empty(wd_));
}

TEST_F(Buffer, ShortMemoryFailsCleanly) {
  heap_ = 4200;  // room for the text block, not for the keyboard ring as well
  TearDown();
  start();
  WINIO_WNDDATA r;
  EXPECT_EQ(winio::initialize_buffers(&r, 4096, 0), 0);
  EXPECT_EQ(r.block, nullptr);
  // Nothing stayed allocated: the text block fits again.
  win::HGLOBAL h = win::GlobalAlloc(win::GMEM_MOVEABLE, 4096);
  EXPECT_NE(h, 0);
  win::GlobalFree(h);
}

// Random mixed output keeps every invariant, and output made only of printable bytes and line
// feeds is stored as the newest lines of the same text wrapped at 127.
TEST_F(Buffer, RandomMixedAppendsKeepTheInvariants) {
  const std::string alphabet = std::string("abcdefgh \t\n\n\b\r\x1b\x07\x01\x1a\xff\x1c\xfe", 21);
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    winio::free_buffers(wd_);
    make(static_cast<win::WORD>(4096 + (seed % 3) * 2000));
    for (int step = 0; step < 400; ++step) {
      std::string chunk(rng() % (step % 50 == 0 ? 6000 : 200), ' ');
      for (char& ch : chunk) ch = alphabet[rng() % alphabet.size()];
      switch (rng() % 8) {
        case 0: mark(); break;
        case 1: wd_->fpSOI = 0; break;
        case 2: winio::set_view_top(wd_, static_cast<int>(rng() % (wd_->yCurrLine + 1))); break;
        default: break;
      }
      if (rng() % 4 == 0) winio::append2buffer(wd_, chunk.data(), static_cast<uint32_t>(chunk.size()));
      else put(chunk);
      ASSERT_STREQ(winio::check_invariants(wd_), "") << "seed " << seed << " step " << step;
    }
  }
}

TEST_F(Buffer, RandomPrintableOutputKeepsTheNewestLines) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 rng(seed);
    winio::free_buffers(wd_);
    make(4096);
    std::vector<std::string> expected{""};
    for (int step = 0; step < 300; ++step) {
      std::string chunk(rng() % 300, ' ');
      for (char& ch : chunk) ch = (rng() % 10 == 0) ? '\n' : static_cast<char>('a' + rng() % 26);
      for (char ch : chunk) {
        if (ch == '\n') expected.emplace_back();
        else {
          if (expected.back().size() == 127) expected.emplace_back();
          expected.back() += ch;
        }
      }
      put(chunk);
    }
    auto stored = lines_of(wd_);
    ASSERT_EQ(wd_->cLinesDiscarded + stored.size(), expected.size()) << "seed " << seed;
    std::vector<std::string> tail(expected.end() - static_cast<long>(stored.size()), expected.end());
    ASSERT_EQ(stored, tail) << "seed " << seed;
  }
}

}  // namespace
}  // namespace winio_test
