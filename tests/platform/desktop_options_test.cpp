// The persistent desktop's options: command line only, --detached with --desktop, the tty
// display alone, and whether the line shapes a new desktop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config.h"
#include "app/options.h"

namespace {

// One command line and the options it must give.
struct Case {
  // Without the program's name, which the test puts in front.
  std::vector<const char*> args;
  app::ParseResult result;
  const char* why;  // part of the message on Error
  std::string desktop;
  // The third flag is true when the line also says what a new desktop should be like: a screen
  // size, a drive or a title. The name and --detached alone leave it false.
  bool detached, list, shapes;
};

class DesktopOptions : public ::testing::TestWithParam<Case> {};

// The result is an ASSERT because the fields below mean nothing when the outcome is another one.
TEST_P(DesktopOptions, Parse) {
  const Case& c = GetParam();
  std::vector<const char*> argv{"tarnbeck"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  app::Options o;
  std::string why;
  ASSERT_EQ(app::parse_options(static_cast<int>(argv.size()), argv.data(), 50000, &o, &why), c.result) << why;
  // An Error row ends here, so its last four values are only fillers and are not compared.
  if (c.result == app::ParseResult::Error) {
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    return;
  }
  EXPECT_EQ(o.desktop, c.desktop);
  EXPECT_EQ(o.detached, c.detached);
  EXPECT_EQ(o.list, c.list);
  EXPECT_EQ(o.shapes_desktop, c.shapes);
}

using R = app::ParseResult;
// A missing name and an empty one give the same message. --script is refused together with a
// desktop although that line names no display.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopOptions,
    ::testing::Values(
        Case{{"--desktop=work"}, R::Run, nullptr, "work", false, false, false},
        Case{{"--desktop=work", "--detached"}, R::Run, nullptr, "work", true, false, false},
        Case{{"--list"}, R::Run, nullptr, "", false, true, false},
        Case{{"--desktop=w", "--screen=100x30"}, R::Run, nullptr, "w", false, false, true},
        Case{{"--desktop=w", "--", "title"}, R::Run, nullptr, "w", false, false, true},
        Case{{"--desktop=w", "--drive", "D:=/tmp"}, R::Run, nullptr, "w", false, false, true},
        Case{{"--desktop"}, R::Error, "--desktop needs a name", "", false, false, false},
        Case{{"--desktop="}, R::Error, "--desktop needs a name", "", false, false, false},
        Case{{"--detached"}, R::Error, "--detached needs --desktop=NAME", "", false, false, false},
        Case{{"--list=x"}, R::Error, "takes no value", "", false, false, false},
        Case{{"--desktop=w", "--display=headless"}, R::Error, "tty display only", "", false, false, false},
        Case{{"--desktop=w", "--script=s"}, R::Error, "tty display only", "", false, false, false}));

// The same name that works as --desktop=work is refused in a file, and the refusal must leave the
// option empty.
TEST(DesktopOptionsConfig, AConfigurationFileNamesNoDesktop) {
  app::Options o;
  std::string why;
  EXPECT_EQ(app::parse_config_text("desktop = work\n", "f.conf", "/home/u", 50000, &o, &why), R::Error);
  EXPECT_TRUE(o.desktop.empty());
}

}  // namespace
