// The pixel desktop in a real window under Xvfb: a script types commands, opens a menu, drags
// the window, opens a message box and minimizes, saving shots whose pixels are checked at
// known places of the 640x480 layout; the host window's close button and resizing, seen
// through the X connection; and the one-line refusal without a graphical desktop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "scripts/script_runner.h"
#include "sdl/host_window.h"
#include "sdl/png_read.h"
#include "sdl/xvfb.h"
#include "support/temp_dir.h"

namespace {

using scripttest::Result;
using sdltest::Picture;

constexpr uint32_t kTeal = 0x008080, kNavy = 0x000080, kWhite = 0xFFFFFF, kBlack = 0x000000, kGrey = 0xC0C0C0;

class SdlDesktop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    xvfb_ = new sdltest::Xvfb;
    if (!xvfb_->start()) skip_ = xvfb_->why();
  }
  static void TearDownTestSuite() {
    delete xvfb_;
    xvfb_ = nullptr;
  }
  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    ::mkdir((dir_.path() / "c").c_str(), 0755);
  }

  std::string path(const std::string& rel) const { return (dir_.path() / rel).string(); }

  Result run(const std::string& script, std::vector<std::string> extra = {}) {
    support::write_file(dir_.path() / "script.txt", script);
    std::vector<std::string> args = {TB_BINARY, "--display=sdl", "--script=" + path("script.txt"), "--dump",
                                     "--drive", "C:=" + path("c")};
    args.insert(args.end(), extra.begin(), extra.end());
    return scripttest::run_program(args, path("c"), 60);
  }

  Picture shot(const std::string& name) {
    Picture p;
    EXPECT_TRUE(sdltest::read_png(path(name), &p)) << name;
    return p;
  }

  static sdltest::Xvfb* xvfb_;
  static std::string skip_;
  support::TempDir dir_{"/tmp/tb_sdl_"};
};

sdltest::Xvfb* SdlDesktop::xvfb_ = nullptr;
std::string SdlDesktop::skip_;

// Counts the pixels of colour c in the rectangle.
int count(const Picture& p, int x0, int y0, int x1, int y1, uint32_t c) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += p.at(x, y) == c;
  return n;
}

// A drag selects on the pixel desktop too: the cells it covers show inverted (white on navy)
// until Ctrl+Ins copies them. While a copy runs its caption shows the progress bar (teal)
// behind the title; after it, none.
TEST_F(SdlDesktop, SelectionAndProgressAreDrawn) {
  support::write_file(dir_.path() / "c" / "big.dat", "");
  ASSERT_EQ(::truncate(path("c/big.dat").c_str(), 40000000), 0);
  Result r = run("type ver\\n\n"
                 "drag \"Tarnbeck\" 1 1 1 3\n"
                 "shot " + path("marked.png") + "\n"
                 "key Ctrl+Ins\n"
                 "shot " + path("copied.png") + "\n"
                 "type copy big.dat big2.dat\\n\n"
                 "busy 500 shot " + path("busy.png") + "\n"
                 "shot " + path("after.png") + "\n",
                 {"--progress-after=0"});
  ASSERT_EQ(r.status, 0) << r.err;
  // "C:\" in the first three cells of the client area, from (84,103), cells 8x16.
  Picture marked = shot("marked.png"), copied = shot("copied.png");
  EXPECT_GT(count(marked, 84, 103, 84 + 3 * 8, 119, kNavy), 3 * 8 * 16 / 2);
  EXPECT_EQ(count(copied, 84, 103, 84 + 3 * 8, 119, kNavy), 0);
  EXPECT_EQ(count(marked, 84 + 3 * 8, 103, 84 + 4 * 8, 119, kNavy), 0);  // ">", past the drag
  // The caption (y 64..83) holds teal only while the copy shows its progress.
  Picture busy = shot("busy.png"), after = shot("after.png");
  EXPECT_EQ(count(after, 84, 64, 556, 83, kTeal), 0);
  EXPECT_EQ(count(copied, 84, 64, 556, 83, kTeal), 0);
  // The share shown first may still be 0 %: the figure after the title, white, tells the bar is on.
  EXPECT_GT(count(busy, 84, 64, 556, 83, kWhite), count(after, 84, 64, 556, 83, kWhite));
}

TEST_F(SdlDesktop, AScriptedSessionLooksAsItShould) {
  Result r = run("type ver\\n\n"
                 "shot " + path("one.png") + "\n"
                 "key Alt\n"
                 "shot " + path("menubar.png") + "\n"
                 "key Down\n"
                 "shot " + path("popup.png") + "\n"
                 "key Esc\n"
                 "key Esc\n"
                 "mouse press 200 70\n"
                 "mouse move 230 90\n"
                 "mouse release 260 110\n"
                 "shot " + path("dragged.png") + "\n"
                 "menu \"Tarnbeck\" About...\n"
                 "shot " + path("box.png") + "\n"
                 "answer ok\n"
                 "minimize \"Tarnbeck\"\n"
                 "shot " + path("icon.png") + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window("Tarnbeck").at(0), "C:\\>ver");

  // The first window stands at (80,60), 480x360: frame 4, caption 20, menu bar 19, so the
  // client area begins at (84,103) and its cells are 8x16.
  Picture p = shot("one.png");
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 480);
  EXPECT_EQ(p.at(5, 5), kTeal);
  EXPECT_EQ(p.at(79, 200), kTeal);
  EXPECT_EQ(p.at(80, 200), kBlack);   // the frame's outer line
  EXPECT_EQ(p.at(82, 200), kGrey);    // the frame
  EXPECT_EQ(p.at(150, 70), kNavy);    // the active caption
  EXPECT_GT(count(p, 288, 64, 352, 83, kWhite), 20);  // its title, white
  EXPECT_EQ(p.at(520, 78), kGrey);    // the minimize box
  // "C" of the prompt: black strokes on white; a blank cell further on is all white.
  EXPECT_GT(count(p, 84, 103, 92, 119, kBlack), 8);
  EXPECT_GT(count(p, 84, 103, 92, 119, kWhite), 40);
  EXPECT_EQ(count(p, 84 + 40 * 8, 103, 84 + 41 * 8, 119, kWhite), 8 * 16);

  // Alt selects the first menu bar entry; Down opens its popup with the first item selected.
  Picture m = shot("menubar.png");
  EXPECT_EQ(m.at(86, 90), kNavy);
  EXPECT_EQ(p.at(86, 90), kWhite);
  Picture pop = shot("popup.png");
  EXPECT_EQ(pop.at(215, 106), kNavy);     // the selected item
  EXPECT_EQ(pop.at(215, 126), kWhite);    // the next one
  EXPECT_NE(m.at(215, 106), kNavy);  // not open before

  // The caption dragged by (60,40): the window stands at (140,100) now.
  Picture d = shot("dragged.png");
  EXPECT_EQ(d.at(210, 110), kNavy);
  EXPECT_EQ(d.at(100, 70), kTeal);
  EXPECT_EQ(d.at(139, 300), kTeal);
  EXPECT_EQ(d.at(140, 300), kBlack);

  // A message box is active above it, whose caption is no longer.
  Picture b = shot("box.png");
  EXPECT_EQ(b.at(210, 110), kWhite);
  EXPECT_GT(count(b, 0, 120, 640, 360, kNavy), 500);

  // Minimized: the icon's picture and its label, active, at the bottom left.
  Picture i = shot("icon.png");
  EXPECT_EQ(i.at(210, 110), kTeal);
  EXPECT_EQ(i.at(7, 461), kNavy);
  EXPECT_EQ(i.at(40, 445), kWhite);
  EXPECT_GT(count(i, 8, 460, 72, 476, kWhite), 30);
}

TEST_F(SdlDesktop, LargerScreensKeepThePlacementRules) {
  Result r = run("shot " + path("big.png") + "\n", {"--screen=800x600"});
  ASSERT_EQ(r.status, 0) << r.err;
  Picture p = shot("big.png");
  ASSERT_EQ(p.width, 800);
  ASSERT_EQ(p.height, 600);
  // At (100,75), 600x450.
  EXPECT_EQ(p.at(99, 300), kTeal);
  EXPECT_EQ(p.at(100, 300), kBlack);
  EXPECT_EQ(p.at(699, 300), kBlack);
  EXPECT_EQ(p.at(700, 300), kTeal);
  EXPECT_EQ(p.at(200, 80), kNavy);
}

TEST_F(SdlDesktop, ABadShotPathStopsTheScriptWithItsLine) {
  Result r = run("type ver\\n\nshot " + path("missing/dir/x.png") + "\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("script line 2: cannot write"), std::string::npos) << r.err;
}

TEST_F(SdlDesktop, TheTextScreenIsRefusedForAPicture) {
  Result r = run("type ver\\n\nscreen\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("script line 2: the pixel display has no text screen to print (shot FILE saves its picture)"),
            std::string::npos)
      << r.err;
}

TEST_F(SdlDesktop, TheHostWindowScalesAndItsCloseButtonEndsTheDesktop) {
  sdltest::HostWindowSeen seen;
  std::thread user([&seen] { seen = sdltest::scale_and_close("Tarnbeck"); });
  std::vector<std::string> args = {TB_BINARY, "--display=sdl", "--scale=1", "--dump", "--drive", "C:=" + path("c")};
  Result r = scripttest::run_program(args, path("c"), 60);
  user.join();
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.width, 640);
  EXPECT_EQ(seen.height, 480);
  EXPECT_EQ(seen.corner, kTeal);
  EXPECT_EQ(seen.scaled_corner, kTeal);
  // Ended as SIGTERM ends it: status 0 and the dump.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.has_window("Tarnbeck")) << r.out;
}

// Without --scale the window takes the largest whole scale that fits the 1280x1024 screen.
TEST_F(SdlDesktop, TheDefaultScaleIsTheLargestThatFits) {
  sdltest::HostWindowSeen seen;
  std::thread user([&seen] { seen = sdltest::scale_and_close("Tarnbeck", false); });
  Result r = scripttest::run_program({TB_BINARY, "--display=sdl", "--drive", "C:=" + path("c")}, path("c"), 60);
  user.join();
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.width, 1280);
  EXPECT_EQ(seen.height, 960);
  EXPECT_EQ(seen.corner, kTeal);
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(SdlWithoutDisplay, SaysSoInOneLineAndExits2) {
  support::TempDir dir("/tmp/tb_sdl_");
  Result r = scripttest::run_program({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", TB_BINARY, "--display=sdl"},
                                     dir.path().string(), 30);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "tarnbeck: --display=sdl needs a graphical desktop (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
}

TEST(SdlWithoutDisplay, ADisplayThatCannotBeReachedIsSaidInOneLine) {
  support::TempDir dir("/tmp/tb_sdl_");
  Result r = scripttest::run_program(
      {"/usr/bin/env", "-u", "WAYLAND_DISPLAY", "DISPLAY=/nonexistent/x11-socket:7", TB_BINARY, "--display=sdl"},
      dir.path().string(), 30);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("tarnbeck: --display=sdl cannot start: ", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

}  // namespace
