// A long copy and a user who drags the window by its caption meanwhile, through real X events
// (xdotool on Xvfb): the window shows at its new place while the copy still runs, not only when
// it ends. The copy shows no progress here (so nothing else draws the screen while it works);
// Ctrl+C stops it and Alt+F4 ends the program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "scripts/script_runner.h"
#include "sdl/host_window.h"
#include "sdl/xvfb.h"
#include "support/temp_dir.h"

namespace {

constexpr uint32_t kTeal = 0x008080, kNavy = 0x000080;

bool sh(const std::string& cmd) { return std::system(cmd.c_str()) == 0; }

TEST(SdlBusy, ACaptionDragDuringALongCopyMovesTheWindowAtOnce) {
  if (::access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
  sdltest::Xvfb xvfb;
  if (!xvfb.start()) GTEST_SKIP() << xvfb.why();
  support::TempDir dir("/tmp/tb_sdl_");
  const std::string c = (dir.path() / "c").string();
  ::mkdir(c.c_str(), 0755);
  // Sparse: it takes no room, but its copy takes far longer than the test looks at it.
  support::write_file(dir.path() / "c" / "huge.dat", "");
  ASSERT_EQ(::truncate((c + "/huge.dat").c_str(), 64LL << 30), 0);

  std::vector<uint32_t> during;
  off_t copied = -1;
  std::thread user([&] {
    const std::string find = "timeout 10 xdotool search --sync --name '^Tarnbeck$' | head -n1";
    const std::string win = "--window \"$(" + find + ")\"";
    if (!sh("xdotool mousemove " + win + " 320 300 && sleep 0.3")) return;
    sh("xdotool type --delay 10 'copy huge.dat h2.dat' && xdotool key Return && sleep 0.3");
    // The caption of the window at (80,60), dragged by (60,40).
    sh("xdotool mousemove " + win + " 200 70 mousedown 1 sleep 0.05 mousemove " + win +
       " 230 90 sleep 0.05 mousemove " + win + " 260 110 sleep 0.05 mouseup 1 sleep 0.3");
    during = sdltest::window_pixels("Tarnbeck", {{210, 110}, {100, 70}, {139, 300}, {140, 300}});
    struct stat st {};
    if (::stat((c + "/h2.dat").c_str(), &st) == 0) copied = st.st_size;
    sh("xdotool key ctrl+c && sleep 0.3 && xdotool key alt+F4");
  });
  scripttest::Result r = scripttest::run_program(
      {TB_BINARY, "--display=sdl", "--scale=1", "--progress-after=3600000", "--dump", "--drive", "C:=" + c}, c, 60);
  user.join();
  EXPECT_EQ(r.status, 0) << r.err;
  // The copy was still at work when the window was looked at.
  EXPECT_GE(copied, 0);
  EXPECT_LT(copied, 64LL << 30);
  ASSERT_EQ(during.size(), 4u);
  EXPECT_EQ(during[0], kNavy);  // the caption, at its new place
  EXPECT_EQ(during[1], kTeal);  // where it was
  EXPECT_EQ(during[2], kTeal);
  EXPECT_NE(during[3], kTeal);  // the frame's new left edge
}

}  // namespace
