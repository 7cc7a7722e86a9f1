// The pointer the X server shows over the pixel desktop's window, moved there through real X
// events (xdotool on Xvfb): the desktop's own arrow from the start, the left-right sizing
// arrow over a side of the frame, the hourglass while a copy works.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "scripts/script_runner.h"
#include "sdl/host_window.h"
#include "sdl/xvfb.h"
#include "support/temp_dir.h"

namespace {

bool sh(const std::string& cmd) { return std::system(cmd.c_str()) == 0; }

struct Size {
  int w = 0, h = 0;
  bool operator==(const Size&) const = default;
};

Size pointer_now() {
  Size s;
  sdltest::pointer_size(&s.w, &s.h);
  return s;
}

TEST(SdlPointer, TheDesktopDrawsItsOwnPointers) {
  if (::access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
  sdltest::Xvfb xvfb;
  if (!xvfb.start()) GTEST_SKIP() << xvfb.why();
  support::TempDir dir("/tmp/tb_sdl_");
  const std::string c = (dir.path() / "c").string();
  ::mkdir(c.c_str(), 0755);
  support::write_file(dir.path() / "c" / "huge.dat", "");
  ASSERT_EQ(::truncate((c + "/huge.dat").c_str(), 64LL << 30), 0);
  Size client, frame, busy;
  std::thread user([&] {
    const std::string win = "--window \"$(timeout 10 xdotool search --sync --name '^Tarnbeck$' | head -n1)\"";
    if (!sh("xdotool mousemove " + win + " 320 300 && sleep 0.3")) return;
    client = pointer_now();
    sh("xdotool mousemove " + win + " 81 200 && sleep 0.3");  // the window's left frame
    frame = pointer_now();
    sh("xdotool mousemove " + win + " 320 300 && sleep 0.2");
    sh("xdotool type --delay 10 'copy huge.dat h2.dat' && xdotool key Return && sleep 0.5");
    busy = pointer_now();
    sh("xdotool key ctrl+c && sleep 0.3 && xdotool key alt+F4");
  });
  scripttest::Result r = scripttest::run_program(
      {TB_BINARY, "--display=sdl", "--scale=1", "--progress-after=0", "--drive", "C:=" + c}, c, 60);
  user.join();
  EXPECT_EQ(r.status, 0) << r.err;
  // The pictures of the arrow (12x17), the sizing arrow (16x9) and the hourglass (12x18).
  EXPECT_EQ(client, (Size{12, 17}));
  EXPECT_EQ(frame, (Size{16, 9}));
  EXPECT_EQ(busy, (Size{12, 18}));
}

}  // namespace
