// The console stream calls on the current window: typing with editing and echo, output, the
// bounds on lines and formatting, and the end of the program.
#include <cstring>

#include "winio_test.h"
#include "support/case_names.h"

namespace winio_test {
namespace {

// Closes over one window with painting off. A test either types its keys ahead of the read, as
// read_line does, or pushes them to actions_ so that they arrive while the call is already
// waiting.
class Stream : public Desk {
 protected:
  HWND w_ = 0;
  void SetUp() override {
    Desk::SetUp();
    w_ = window();
    winio::winio_setpaint(w_, 0);  // output without a pump step: the tests drive the queue
  }
  // Types keys into the window, then reads a line at a prompt.
  const char* read_line(const std::string& keys, char* buf, int size = 2048) {
    // The prompt goes out first, so expected screen lines begin with "P>". The keys are queued
    // before gets starts, so they must include whatever ends the line; nothing else here supplies
    // it.
    winio::printf("P>");
    type(w_, keys);
    reading_ = true;
    const char* r = winio::gets(buf, size);
    reading_ = false;
    return r;
  }
};

// The screen field lists every stored line. A line feed therefore adds an empty last entry, and a
// case that ends without one has a single entry.
struct GetsCase {
  const char* name;
  std::string keys;
  const char* result;  // null: end of input
  std::vector<std::string> screen;
};
class Gets : public Stream, public ::testing::WithParamInterface<GetsCase> {};

TEST_P(Gets, EditsTheLineAndEchoesIt) {
  const GetsCase& c = GetParam();
  char buf[2048];
  // The filler is not zero, so the string comparison below passes only if gets writes the
  // terminator itself.
  std::memset(buf, 'Z', sizeof buf);
  const char* r = read_line(c.keys, buf);
  if (c.result == nullptr) {
    EXPECT_EQ(r, nullptr);
  } else {
    ASSERT_EQ(r, buf);
  }
  // At end of input gets returns null but still leaves the characters typed so far, terminated.
  // The "ab" is fixed here because the one null case types it; another null case with other keys
  // would need its own expected text.
  EXPECT_STREQ(buf, c.result != nullptr ? c.result : "ab");
  EXPECT_EQ(lines_of(data(w_)), c.screen);
  EXPECT_EQ(data(w_)->fpSOI, 0u);
}

// Traced: "dix", backspace, "ro", backspace gives dix, di, diro, dir. In the tab case "P>a" fills
// columns 0 to 2, so the tab shows as five spaces and b lands in column 8. The NUL case needs the
// explicit length 2, or the string would stop before the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, Gets,
    ::testing::Values(
        GetsCase{"backspace_corrects", "dix\bro\b\n", "dir", {"P>dir", ""}},
        GetsCase{"escape_clears_screen_and_line", "abc\x1bxy\n", "xy", {"P>xy", ""}},
        GetsCase{"backspace_first_changes_nothing", "\b\n", "", {"P>", ""}},
        GetsCase{"enter_alone", "\n", "", {"P>", ""}},
        GetsCase{"typed_enter_is_a_line_end", "ok\r", "ok", {"P>ok", ""}},
        GetsCase{"tab_stored_as_tab_shown_as_spaces", "a\tb\n", "a\tb", {"P>a     b", ""}},
        GetsCase{"ctrl_z_ends_input_without_echo", std::string("ab\x1a", 3), nullptr, {"P>ab"}},
        GetsCase{"typed_nul_ends_the_line_in_place", std::string("a\0", 2), "a", {"P>a"}},
        GetsCase{"ctrl_j_is_enter", "x\x0a", "x", {"P>x", ""}},
        GetsCase{"control_characters_are_stored", "a\x01" "b\n", "a\x01" "b", {"P>ab", ""}}),
    support::case_names([](const GetsCase& c) { return c.name; }));

TEST_F(Stream, OverLongLineStopsAtTheCallersBuffer) {
  char buf[8];
  std::memset(buf, 'Z', sizeof buf);
  // Size 8 leaves room for seven characters and the terminator, so h, i and j are dropped while
  // the line feed still ends the line.
  const char* r = read_line("abcdefghij\n", buf, 8);
  ASSERT_EQ(r, buf);
  EXPECT_STREQ(buf, "abcdefg");
  EXPECT_TRUE(winio::gets_overflowed());
  // Characters that were not stored were not shown either.
  EXPECT_EQ(lines_of(data(w_)), (std::vector<std::string>{"P>abcdefg", ""}));
  // The overflow flag describes the latest read only: a line that fits must clear it.
  read_line("short\n", buf, 8);
  EXPECT_FALSE(winio::gets_overflowed());
}

TEST_F(Stream, TheShellsBufferHolds2047Characters) {
  std::string keys(2100, 'k');
  keys += "\n";
  std::vector<char> buf(2048, 'Z');
  winio::printf("P>");
  // 2101 keys do not fit the 255-key queue: they are typed while gets waits.
  for (size_t i = 0; i < keys.size(); i += 200)
    actions_.push_back([this, k = keys.substr(i, 200)] { type(w_, k); });
  reading_ = true;
  // No size is passed, so the default bound applies. It must not exceed the 2048 bytes of this
  // buffer; 2047 characters and the terminator fill it exactly.
  ASSERT_NE(winio::gets(buf.data()), nullptr);
  reading_ = false;
  EXPECT_EQ(std::strlen(buf.data()), 2047u);
  EXPECT_TRUE(winio::gets_overflowed());
}

TEST_F(Stream, UngetsOfLineFeedEndsAWaitingGets) {
  char buf[64];
  winio::printf("P>");
  type(w_, "par");
  // "par" has no line end, so gets keeps waiting until this action runs and supplies the line
  // feed.
  actions_.push_back([] { winio::ungets("\n"); });
  reading_ = true;
  ASSERT_NE(winio::gets(buf, sizeof buf), nullptr);
  reading_ = false;
  EXPECT_STREQ(buf, "par");
}

TEST_F(Stream, UngetsQueuesAsIfTyped) {
  // The characters come back in string order, first in, first out.
  winio::ungets("x\ny");
  EXPECT_EQ(winio::fgetchar(), 'x');
  EXPECT_EQ(winio::fgetchar(), '\n');
  EXPECT_EQ(winio::fgetchar(), 'y');
}

TEST_F(Stream, FgetcharMapsEnterAndCtrlZ) {
  // The literal is split because "\x1aa" would be read as one longer hex escape.
  type(w_, std::string("\r\x1a" "a", 3));
  EXPECT_EQ(winio::fgetchar(), 10);
  // End of input is not sticky: the next call goes on to the following key. Ctrl+Z is not echoed
  // either, as the stored lines below show.
  EXPECT_EQ(winio::fgetchar(), -1);
  EXPECT_EQ(winio::fgetchar(), 'a');
  EXPECT_EQ(lines_of(data(w_)), (std::vector<std::string>{"", "a"}));
}

TEST_F(Stream, EchoOff) {
  // The return value is the previous setting; for window 0 it is 0.
  EXPECT_EQ(winio::winio_setecho(w_, 0), 1);
  type(w_, "ab");
  EXPECT_EQ(winio::fgetchar(), 'a');
  EXPECT_EQ(winio::fgetchar(), 'b');
  EXPECT_EQ(lines_of(data(w_)), std::vector<std::string>{""});
  EXPECT_EQ(winio::winio_setecho(w_, 1), 0);
  EXPECT_EQ(winio::winio_setecho(0, 1), 0);
}

TEST_F(Stream, PrintfReturnsItsByteCount) {
  // Six letters, the dash and five digits make 12, which is also the column reached from column 0.
  EXPECT_EQ(winio::printf("%s-%05d", "abcdef", 42), 12);
  EXPECT_EQ(data(w_)->xCurrPos, 12);
  EXPECT_EQ(current_line(data(w_)), "abcdef-00042");
}

TEST_F(Stream, FormattingIsBoundedByTheWorkArea) {
  // The x is right-aligned at position 6000, so the 4095 bytes that are kept are all spaces.
  EXPECT_EQ(winio::printf("%6000s", "x"), 4095);
  EXPECT_STREQ(winio::check_invariants(data(w_)), "");
  EXPECT_EQ(current_line(data(w_)).back(), ' ');  // cut before the x
}

TEST_F(Stream, PutsEndsTheLineAndIsBounded) {
  EXPECT_EQ(winio::puts("hello"), 0);
  EXPECT_EQ(lines_of(data(w_)), (std::vector<std::string>{"hello", ""}));
  winio::winio_clear(w_);
  std::string big(2000, 'p');
  winio::puts(big.c_str());
  auto lines = lines_of(data(w_));
  size_t stored = 0;
  for (auto& l : lines) stored += l.size();
  // The 2000 characters wrap over several lines, hence the sum. Only 1022 are kept, yet the line
  // feed still follows, which leaves the empty last line.
  EXPECT_EQ(stored, 1022u);
  EXPECT_EQ(lines.back(), "");
}

TEST_F(Stream, FputcharWritesTheLowByte) {
  // 0x141 has the low byte 0x41, 'A'; the return value is the whole argument, not the byte
  // written.
  EXPECT_EQ(winio::fputchar(0x141), 0x141);
  EXPECT_EQ(current_line(data(w_)), "A");
}

TEST_F(Stream, KbhitSeesQueuedKeys) {
  EXPECT_EQ(winio::kbhit(), 0);
  type(w_, "k");
  EXPECT_EQ(winio::kbhit(), 1);
}

TEST_F(Stream, OutputGoesToTheCurrentWindow) {
  // Creating a window makes it current, so the first printf goes to it without a winio_setcurrent
  // call.
  HWND other = window("O");
  winio::winio_setpaint(other, 0);
  winio::printf("to other");
  winio::winio_setcurrent(w_);
  winio::printf("to first");
  EXPECT_EQ(current_line(data(other)), "to other");
  EXPECT_EQ(current_line(data(w_)), "to first");
}

TEST_F(Stream, OutputWithPaintingOnPumpsAndPaints) {
  // Painting is left as created for this window, unlike w_, so printf alone has to bring the text
  // to the screen.
  HWND p = window("Paint");
  winio::printf("visible text");
  EXPECT_NE(platform::screen_dump().find("visible text"), std::string::npos);
  winio::winio_close(p);
}

// While the program is already ending, a call that finds no current window returns.
TEST_F(Stream, NoCurrentWindowWhileEndingDoesNothing) {
  winio::winio_close(w_);
  ASSERT_EQ(winio::winio_current(), 0);
  // With this flag set the calls return their failure values; without it a missing current window
  // ends the process, as the death test below expects.
  winio::g_ending = true;
  char buf[16] = "old";
  EXPECT_EQ(winio::printf("x"), 0);
  EXPECT_EQ(winio::puts("x"), 0);
  EXPECT_EQ(winio::gets(buf, sizeof buf), nullptr);
  EXPECT_EQ(winio::fgetchar(), -1);
  const char* s = "q";
  EXPECT_EQ(winio::ungets(s), s);
  EXPECT_STREQ(buf, "old");
}

class StreamDeath : public Stream {
 protected:
  void SetUp() override {
    Stream::SetUp();
  }
};

TEST_F(StreamDeath, NoCurrentWindowEndsTheProgramWithStatus0) {
  // In this style the child process runs the test again from its start, SetUp included, so it has
  // its own w_.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Status 7 is reached only if printf returns, which tells that apart from the expected exit with
  // 0.
  EXPECT_EXIT(
      {
        winio::winio_close(w_);
        winio::printf("x");
        std::fprintf(stderr, "still running\n");
        std::_Exit(7);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(StreamDeath, ClosingTheWindowThatGetsWaitsOnEndsOnceAllAreClosed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        HWND other = window("clip");
        winio::winio_setcurrent(w_);
        actions_.push_back([this] { winio::winio_close(w_); });
        actions_.push_back([other] {
          // This message proves that the program was still running after w_ closed, and that it
          // ended only with the second window.
          std::fprintf(stderr, "closing the last window\n");
          winio::winio_close(other);
        });
        char buf[16];
        winio::gets(buf, sizeof buf);
        std::_Exit(7);
      },
      ::testing::ExitedWithCode(0), "closing the last window");
}

}  // namespace
}  // namespace winio_test
