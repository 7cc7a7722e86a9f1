// The global heap's budget and the process options.
#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/desktop.h"
#include "app/options.h"
#include "platform/win.h"
#include "support/case_names.h"

using namespace win;

// Checks the global heap against a fixed budget, and the option parser's results and messages. The
// budget is given when the desktop starts, so a heap test starts a desktop of its own and depends
// on no earlier allocations. Parser tests need no desktop: they pass an argument list and the
// least heap size, then look at the result, the filled options or the reason text.
TEST(Heap, AllocationsPastTheBudgetFailAndFreeingGivesRoomBack) {
  platform::desktop_start_headless(platform::Metrics{}, 100000);
  DWORD before = GetFreeSpace(0);
  HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 40000);
  ASSERT_NE(a, 0);
  // Written as a strict comparison, this asks that free space fell by at least 40000, which leaves
  // room for bookkeeping on top of the block.
  EXPECT_LT(GetFreeSpace(0), before - 40000 + 1);
  HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, 40000);
  ASSERT_NE(b, 0);
  // Two blocks hold 80000 of the 100000 bytes, so a third would need 120000 and gets 0. With the
  // first one freed, the same request fits again.
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 40000), 0);
  EXPECT_EQ(GlobalFree(a), 0);
  EXPECT_NE(GlobalAlloc(GMEM_MOVEABLE, 40000), 0);
  EXPECT_EQ(GlobalCompact(0), GetFreeSpace(0));
}

TEST(Heap, LockHandleAndReAlloc) {
  platform::desktop_start_headless(platform::Metrics{}, 1 << 20);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
  auto* p = static_cast<char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[15], 0);  // GMEM_ZEROINIT: the block starts zero-filled
  EXPECT_EQ(GlobalHandle(p), h);
  p[0] = 'x';
  HGLOBAL h2 = GlobalReAlloc(h, 5000, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_EQ(h2, h);
  // The handle survives the resize but the address may not, so the block is locked again instead
  // of reusing p.
  auto* q = static_cast<char*>(GlobalLock(h));
  EXPECT_EQ(q[0], 'x');
  EXPECT_EQ(q[4999], 0);
  EXPECT_EQ(GlobalSize(h), 5000u);
  EXPECT_EQ(GlobalReAlloc(h, 2u << 20, GMEM_MOVEABLE), 0);  // past the budget: unchanged
  EXPECT_EQ(GlobalSize(h), 5000u);
  EXPECT_EQ(GlobalFree(h), 0);
  // A freed handle locks to null, and freeing it again returns the handle itself, which is how
  // GlobalFree reports failure; success is 0.
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalFree(h), h);
}

namespace {

struct OptionCase {
  std::vector<const char*> args;
  app::ParseResult result;
  // Part of the expected reason; null when the case gives no reason to check.
  const char* why_contains;
};

// The smallest heap the program starts with, as the entry would pass it.
constexpr uint32_t kLeastHeap = 50000;

class OptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionsTest, Parses) {
  const OptionCase& c = GetParam();
  // The parser takes arguments in the form main gets them, so the program name goes first and the
  // cases leave it out.
  std::vector<const char*> argv{"tarnbeck"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  app::Options o;
  std::string why;
  EXPECT_EQ(app::parse_options(static_cast<int>(argv.size()), argv.data(), kLeastHeap, &o, &why), c.result);
  if (c.why_contains) {
    EXPECT_NE(why.find(c.why_contains), std::string::npos) << why;
  }
}

// The heap cases stand on both sides of the least size: 49999 is refused and 50000 runs. The upper
// limit is 2147483647, so 3000000000 is too large although it fits in 32 unsigned bits. What
// --screen accepts depends on the display: 100x40 runs by default, but with sdl only three pixel
// sizes do. The test names are built from the arguments, so two cases with the same arguments
// would clash.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsTest,
    ::testing::Values(OptionCase{{}, app::ParseResult::Run, nullptr},
                      OptionCase{{"--help"}, app::ParseResult::Help, nullptr},
                      OptionCase{{"--version"}, app::ParseResult::Version, nullptr},
                      OptionCase{{"--display=nonsense"}, app::ParseResult::Error, "nonsense"},
                      OptionCase{{"--display=headless", "--dump"}, app::ParseResult::Run, nullptr},
                      OptionCase{{"--screen=80x"}, app::ParseResult::Error, "screen"},
                      OptionCase{{"--screen=100x40"}, app::ParseResult::Run, nullptr},
                      OptionCase{{"--show=huge"}, app::ParseResult::Error, "show"},
                      OptionCase{{"--heap=12"}, app::ParseResult::Error, "the smallest heap that starts is 50000 bytes"},
                      OptionCase{{"--heap=0"}, app::ParseResult::Error, "the smallest heap that starts is 50000 bytes"},
                      OptionCase{{"--heap=49999"}, app::ParseResult::Error, "'49999' is too small"},
                      OptionCase{{"--heap=50000"}, app::ParseResult::Run, nullptr},
                      OptionCase{{"--heap=12k"}, app::ParseResult::Error, "(bytes, 50000 to 2147483647)"},
                      OptionCase{{"--heap=3000000000"}, app::ParseResult::Error, "heap"},
                      OptionCase{{"--drive"}, app::ParseResult::Error, "--drive"},
                      OptionCase{{"--script="}, app::ParseResult::Error, "script"},
                      OptionCase{{"--bogus"}, app::ParseResult::Error, "--bogus"},
                      OptionCase{{"--display=tty", "--script=x"}, app::ParseResult::Error, "headless"},
                      OptionCase{{"--display=sdl", "--script=x"}, app::ParseResult::Run, nullptr},
                      OptionCase{{"--display=sdl", "--screen=800x600", "--scale=2"}, app::ParseResult::Run, nullptr},
                      OptionCase{{"--display=sdl", "--screen=1024x768"}, app::ParseResult::Run, nullptr},
                      OptionCase{{"--display=sdl", "--screen=100x40"}, app::ParseResult::Error, "640x480, 800x600 or 1024x768"},
                      OptionCase{{"--display=sdl", "--scale=0"}, app::ParseResult::Error, "bad scale '0' (1 to 8)"},
                      OptionCase{{"--display=sdl", "--scale=9"}, app::ParseResult::Error, "bad scale"},
                      OptionCase{{"--scale=2"}, app::ParseResult::Error, "sdl display only"}),
    support::case_names(
        [](const OptionCase& c) { return support::words_text(c.args, "no options"); }));

}  // namespace

TEST(Options, TheSdlDisplayStartsAt640x480WithTheLargestScaleThatFits) {
  const char* argv[] = {"tarnbeck", "--display=sdl"};
  app::Options o;
  std::string why;
  ASSERT_EQ(app::parse_options(2, argv, kLeastHeap, &o, &why), app::ParseResult::Run);
  EXPECT_EQ(o.display, app::Options::DisplayKind::Sdl);
  EXPECT_EQ(o.screen_cols, 640);
  EXPECT_EQ(o.screen_rows, 480);
  // The command line cannot produce 0, since --scale=0 is refused above, so this value means that
  // no scale was given.
  EXPECT_EQ(o.scale, 0);
}

TEST(Options, EverythingAfterTheOptionsIsTheCommandLine) {
  // --drive takes the argument after it as its value. The bare -- ends the options and is itself
  // dropped; what follows is joined with spaces, so this --dump becomes text and leaves o.dump
  // false.
  const char* argv[] = {"tarnbeck", "--drive", "C:=/tmp", "--show=maximized", "--", "--dump", "two"};
  app::Options o;
  std::string why;
  ASSERT_EQ(app::parse_options(7, argv, kLeastHeap, &o, &why), app::ParseResult::Run);
  EXPECT_EQ(o.drives, (std::vector<std::string>{"C:=/tmp"}));
  // 3 is the value of SW_SHOWMAXIMIZED.
  EXPECT_EQ(o.show, 3);
  EXPECT_FALSE(o.dump);
  EXPECT_EQ(o.cmdline, "--dump two");
}

// Memory given back and taken again is zeroed when GMEM_ZEROINIT asks for it.
TEST(Heap, ZeroInitClearsMemoryUsedBefore) {
  platform::desktop_start_headless(platform::Metrics{}, 1 << 20);
  // A round fills a block with a non-zero byte and frees it, then asks for the same size, so that
  // the heap is likely to hand out the dirty memory again. A fresh block could be zero by chance
  // and prove nothing, hence the repeats.
  for (int round = 0; round < 4; ++round) {
    HGLOBAL used = GlobalAlloc(GMEM_MOVEABLE, 40000);
    auto* u = static_cast<unsigned char*>(GlobalLock(used));
    ASSERT_NE(u, nullptr);
    std::memset(u, 0xA5, 40000);
    GlobalUnlock(used);
    GlobalFree(used);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40000);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(std::all_of(p, p + 40000, [](unsigned char c) { return c == 0; }));
    GlobalUnlock(h);
    GlobalFree(h);
  }
}
