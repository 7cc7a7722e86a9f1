// The script actions of a user's mouse and of saving the screen, on the headless display: a
// caption dragged moves its window, `shot` saves what `screen` prints, and malformed lines stop
// the run before anything runs.
#include "support/temp_dir.h"
#include "tests/scripts/script_runner.h"

namespace {

using scripttest::Result;

class ShotMouseScript : public scripttest::ScriptTest {};

bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// Row y of a printed screen (from 0).
std::string row(const std::string& screen, int y) {
  size_t pos = 0;
  for (int i = 0; i < y && pos != std::string::npos; ++i) {
    pos = screen.find('\n', pos);
    if (pos != std::string::npos) ++pos;
  }
  if (pos == std::string::npos) return "";
  return screen.substr(pos, screen.find('\n', pos) - pos);
}

TEST_F(ShotMouseScript, AShotHoldsWhatTheScreenShows) {
  support::TempDir out;
  const std::string file = (out.path() / "screen.txt").string();
  Result r = run("type ver\\n\nscreen\nshot " + file + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string shot = support::read_file(file);
  EXPECT_EQ(shot, r.screen(0));
  EXPECT_TRUE(contains(shot, "Tarnbeck Version 2.0")) << shot;
}

TEST_F(ShotMouseScript, AShotThatCannotBeWrittenStopsTheRunWithItsLine) {
  Result r = run("type ver\\n\nshot /nonexistent/dir/screen.txt\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(contains(r.err, "script line 2: cannot write /nonexistent/dir/screen.txt")) << r.err;
}

TEST_F(ShotMouseScript, DraggingTheCaptionMovesTheWindow) {
  // The main window stands at (10,3) on 80x25: its caption is row 4 (from 0).
  Result r = run("screen\nmouse press 30 4\nmouse move 33 6\nmouse release 35 7\nscreen\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string before = r.screen(0), after = r.screen(1);
  EXPECT_TRUE(contains(row(before, 4), "Tarnbeck")) << before;
  EXPECT_FALSE(contains(row(after, 4), "Tarnbeck")) << after;
  EXPECT_TRUE(contains(row(after, 7), "Tarnbeck")) << after;
  // Five columns to the right.
  EXPECT_EQ(row(after, 7).find("Tarnbeck"), row(before, 4).find("Tarnbeck") + 5);
}

TEST_F(ShotMouseScript, MalformedShotAndMouseLinesStopBeforeAnythingRuns) {
  int n = 0;
  for (const char* line : {"shot\n", "mouse\n", "mouse press 3\n", "mouse click 3 4\n", "mouse press -1 4\n",
                           "mouse move 3 4 5\n"}) {
    const std::string dir = "made" + std::to_string(n++);
    Result r = run("type md " + dir + "\\n\n" + line);
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_TRUE(contains(r.err, "line 2")) << line << r.err;
    EXPECT_FALSE(exists(dir)) << line;
  }
}

}  // namespace
