// Long work's progress in the caption of the window it writes to: shown while the work runs,
// gone when the prompt is back, and the window's title unchanged throughout.
#include <regex>
#include <string>

#include "scripts/script_runner.h"

namespace {

using scripttest::Result;

class Progress : public scripttest::ScriptTest {
 protected:
  // The caption row of the main window in a screen: the row holding its title.
  static std::string caption(const std::string& screen) {
    size_t at = screen.find("Tarnbeck");
    if (at == std::string::npos) return "";
    size_t start = screen.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    return screen.substr(start, screen.find('\n', at) - start);
  }
};

TEST_F(Progress, ACopyShowsItsShareWhileItRunsAndNothingAfter) {
  // 40 MB, a thousand blocks; the screen is taken at the copy's 500th look for input.
  make_file("big.dat");
  ASSERT_EQ(::truncate(host("big.dat").c_str(), 40000000), 0);
  const Result r = run("type copy big.dat big2.dat\\n\nbusy 500 screen\nscreen\n",
                       {"--progress-after=0"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string during = caption(r.screen(0)), after = caption(r.screen(1));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(during, m, std::regex("Tarnbeck  ([0-9]+)% [0-9]+ of 38 MB")))
      << during;
  const int share = std::stoi(m[1].str());
  EXPECT_GE(share, 0);
  EXPECT_LE(share, 100);
  EXPECT_EQ(after.find('%'), std::string::npos) << after;
  EXPECT_NE(after.find("Tarnbeck"), std::string::npos) << after;
  EXPECT_TRUE(r.has_window("Tarnbeck"));  // the title itself never changed
  EXPECT_EQ(content("big2.dat").size(), 40000000u);
}

TEST_F(Progress, AWalkOverManyFilesCountsThemAndAShortCommandShowsNone) {
  for (int i = 0; i < 300; ++i) make_file("f" + std::to_string(i) + ".txt", "x");
  // A walk counts the files done of those its search found.
  const Result walk = run("type del *.txt /Y /Q\\n\nbusy 100 screen\n", {"--progress-after=0"});
  ASSERT_EQ(walk.status, 0) << walk.err;
  EXPECT_TRUE(std::regex_search(caption(walk.screen(0)), std::regex("Tarnbeck  [0-9]+ of 300")))
      << caption(walk.screen(0));
  // With the usual second, work this short never shows any.
  for (int i = 0; i < 300; ++i) make_file("f" + std::to_string(i) + ".txt", "x");
  const Result quick = run("type del *.txt /Y /Q\\n\nbusy 100 screen\n");
  ASSERT_EQ(quick.status, 0) << quick.err;
  EXPECT_EQ(caption(quick.screen(0)).find(" of "), std::string::npos) << caption(quick.screen(0));
}

TEST_F(Progress, ABadDelayIsRefused) {
  const Result r = run("", {"--progress-after=soon"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--progress-after"), std::string::npos) << r.err;
}

}  // namespace
