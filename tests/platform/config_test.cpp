// The configuration file: its lines, its refusals with FILE:LINE, "~", and the command line
// over it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/config.h"
#include "support/case_names.h"
#include "support/temp_dir.h"

namespace {

using app::Options;
using app::ParseResult;

// Given to the parser as the smallest heap it may accept: "heap = 60000" passes, "heap = 100" is
// refused, and the message quotes this number.
constexpr uint32_t kLeastHeap = 50000;
// Stands in for "~" in the rows below, so no result depends on the home directory of whoever runs
// the tests.
const std::string kHome = "/home/u";

using Vs = std::vector<std::string>;

// One text and what parsing it must give. A row with Run leaves why null, and a row with Error
// must fill it.
struct TextCase {
  const char* text;
  ParseResult result;
  const char* why;  // the whole message on Error
  // Looks at the parsed options; null when the row has nothing to look at there.
  std::function<void(const Options&)> check;
};

class ConfigText : public ::testing::TestWithParam<TextCase> {};

// Each row starts from fresh options, so a value seen by check comes from the row's text or from
// the defaults.
TEST_P(ConfigText, Reads) {
  const TextCase& c = GetParam();
  Options o;
  std::string why;
  EXPECT_EQ(app::parse_config_text(c.text, "f.conf", kHome, kLeastHeap, &o, &why), c.result) << why;
  if (c.result == ParseResult::Error) {
    // Compared only on Error, because why is null in the other rows and a std::string must not be
    // compared with a null pointer.
    EXPECT_EQ(why, c.why);
  }
  if (c.check) c.check(o);
}

// Line numbers in the messages count blank lines: "script" after two newlines is reported at
// f.conf:3. Section names are matched with their case, so [Startup] is unknown. Inside [startup] a
// line is a command as it stands: "show = x" is kept as text there and does not set the option,
// while blank lines and # lines are dropped and blanks at both ends are cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigText,
    ::testing::Values(
        TextCase{"", ParseResult::Run, nullptr, [](const Options& o) { EXPECT_TRUE(o.drives.empty()); }},
        TextCase{"# a comment\n\n   \ndisplay = headless\n", ParseResult::Run, nullptr,
                 [](const Options& o) { EXPECT_EQ(o.display, Options::DisplayKind::Headless); }},
        TextCase{"screen=100x40\r\nshow   =   maximized   \r\n", ParseResult::Run, nullptr,
                 [](const Options& o) {
                   // The text has CRLF line ends and blanks around the value; neither may end up
                   // in what is parsed.
                   EXPECT_EQ(o.screen_cols, 100);
                   EXPECT_EQ(o.screen_rows, 40);
                   // The word "maximized" is kept as the number 3.
                   EXPECT_EQ(o.show, 3);
                 }},
        TextCase{"heap = 60000\nprogress-after = 0\ndump = yes", ParseResult::Run, nullptr,
                 [](const Options& o) {
                   // The last line of this text has no newline and must still be read.
                   EXPECT_EQ(o.heap, 60000u);
                   // Zero is a proper value for this option and is not refused as too small,
                   // unlike a small heap.
                   EXPECT_EQ(o.progress_after_ms, 0);
                   EXPECT_TRUE(o.dump);
                 }},
        TextCase{"dump = yes\ndump = no\nscreen = 90x30\nscreen = 100x40\n", ParseResult::Run, nullptr,
                 [](const Options& o) {
                   EXPECT_FALSE(o.dump);  // the later line wins
                   EXPECT_EQ(o.screen_cols, 100);
                 }},
        TextCase{"drive = C:=/a\n# two\ndrive = d:=~/dos,label=WORK,ro\n", ParseResult::Run, nullptr,
                 [](const Options& o) {
                   // Unlike screen or dump, a repeated drive line adds to the list. The "~" is
                   // replaced although it follows "d:=", the options after the comma stay
                   // attached, and the drive letter keeps its case.
                   EXPECT_EQ(o.drives, (Vs{"C:=/a", "d:=/home/u/dos,label=WORK,ro"}));
                   EXPECT_EQ(o.drive_origins, (Vs{"f.conf:1", "f.conf:3"}));
                 }},
        TextCase{"history = ~", ParseResult::Run, nullptr, [](const Options& o) { EXPECT_EQ(o.history, kHome); }},
        TextCase{"history = ~/h", ParseResult::Run, nullptr,
                 [](const Options& o) { EXPECT_EQ(o.history, kHome + "/h"); }},
        // Only a leading "~" or "~/": another user's home or a "~" inside stays as written.
        TextCase{"history = ~bob/h", ParseResult::Run, nullptr,
                 [](const Options& o) { EXPECT_EQ(o.history, "~bob/h"); }},
        TextCase{"history = /x/~/h", ParseResult::Run, nullptr,
                 [](const Options& o) { EXPECT_EQ(o.history, "/x/~/h"); }},
        TextCase{"history = off", ParseResult::Run, nullptr, [](const Options& o) { EXPECT_EQ(o.history, "off"); }},
        TextCase{"show = normal\n[startup]\ndir /w\n   cd \\   \n# not a line\n\nver\nshow = x\n",
                 ParseResult::Run, nullptr,
                 [](const Options& o) { EXPECT_EQ(o.startup, (Vs{"dir /w", "cd \\", "ver", "show = x"})); }},
        TextCase{"foo = 1", ParseResult::Error, "f.conf:1: unknown name 'foo' (see --help)", nullptr},
        TextCase{"\n\nscript = s.txt", ParseResult::Error, "f.conf:3: 'script' belongs on the command line only", nullptr},
        TextCase{"help = 1", ParseResult::Error, "f.conf:1: 'help' belongs on the command line only", nullptr},
        TextCase{"version = x", ParseResult::Error, "f.conf:1: 'version' belongs on the command line only", nullptr},
        TextCase{"config = other.conf", ParseResult::Error, "f.conf:1: 'config' belongs on the command line only", nullptr},
        TextCase{"no-config = yes", ParseResult::Error, "f.conf:1: 'no-config' belongs on the command line only", nullptr},
        TextCase{"[other]", ParseResult::Error, "f.conf:1: unknown section [other] (only [startup])", nullptr},
        TextCase{"[startup]\ndir\n[Startup]", ParseResult::Error, "f.conf:3: unknown section [Startup] (only [startup])", nullptr},
        TextCase{"screen = big", ParseResult::Error, "f.conf:1: bad screen size 'big' (COLSxROWS, at least 20x8)", nullptr},
        TextCase{"display =", ParseResult::Error, "f.conf:1: unknown display '' (tty, headless or sdl)", nullptr},
        TextCase{"dump = maybe", ParseResult::Error, "f.conf:1: bad --dump 'maybe' (yes or no)", nullptr},
        TextCase{"heap = 100", ParseResult::Error,
                 "f.conf:1: heap size '100' is too small: the smallest heap that starts is 50000 bytes", nullptr},
        TextCase{"drive =", ParseResult::Error, "f.conf:1: --drive needs X:=DIR", nullptr},
        TextCase{"just words", ParseResult::Error, "f.conf:1: expected NAME = VALUE, [startup] or a # comment", nullptr},
        TextCase{"= 5", ParseResult::Error, "f.conf:1: expected NAME = VALUE, [startup] or a # comment", nullptr}),
    support::case_names([](const TextCase& c) { return std::string(c.text); }));

TEST(ConfigText, AStartUpLineLongerThanTheShellsLineIsRefused) {
  Options o;
  std::string why;
  EXPECT_EQ(app::parse_config_text("[startup]\n" + std::string(2047, 'a') + "\n", "f", kHome, kLeastHeap, &o, &why),
            ParseResult::Run);
  EXPECT_EQ(app::parse_config_text("[startup]\n" + std::string(2048, 'a') + "\n", "f", kHome, kLeastHeap, &o, &why),
            ParseResult::Error);
  EXPECT_EQ(why, "f:2: a start-up line longer than 2047 characters");
}

// An empty home means that none is known. The first line is good and only the second needs the
// home, so the message must carry the number 2.
TEST(ConfigText, TildeWithoutAHomeIsAnError) {
  Options o;
  std::string why;
  EXPECT_EQ(app::parse_config_text("screen = 90x30\nhistory = ~/h", "f", "", kLeastHeap, &o, &why), ParseResult::Error);
  EXPECT_EQ(why, "f:2: '~' but no home directory is known (HOME)");
}

// An environment and the two default paths that must follow from it.
struct PathCase {
  // Filled in order with the base for configuration, the base for state and the home directory.
  app::Environment env;
  const char* config;
  const char* history;
};

class DefaultPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(DefaultPaths, FollowTheEnvironment) {
  const PathCase& c = GetParam();
  EXPECT_EQ(app::default_config_path(c.env), c.config);
  EXPECT_EQ(app::default_history_path(c.env), c.history);
}

// A base directory that is set wins over the home: /c and /s are used and /h is not. With the home
// alone the paths go through .config and .local/state below it. With nothing set both paths are
// empty, which is a result and not an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultPaths,
    ::testing::Values(PathCase{{"/c", "/s", "/h"}, "/c/tarnbeck/tarnbeck.conf", "/s/tarnbeck/history"},
                      PathCase{{"", "", "/h"}, "/h/.config/tarnbeck/tarnbeck.conf", "/h/.local/state/tarnbeck/history"},
                      PathCase{{"", "", ""}, "", ""}),
    support::case_names([](const PathCase& c) { return c.config; }));

// A configuration file in a temporary XDG_CONFIG_HOME and a command line over it.
struct StartCase {
  const char* file;  // the default file's text; null: there is none
  // Without the program's name, which the test puts in front.
  Vs args;
  ParseResult result;
  // Only a part of the message, since the whole may hold the path of the temporary directory; null
  // skips the comparison.
  const char* why_contains;
  std::function<void(const Options&)> check;
};

// GoogleTest builds a new fixture for each row, so each row has its own TempDir object and writes
// its files through that.
class StartOptions : public ::testing::TestWithParam<StartCase> {
 protected:
  support::TempDir dir_{"/tmp/tb_config_test."};
};

// Writes the row's files, builds an argument vector from its args and calls start_options once;
// the result, the message and the options are then checked separately, so one failure does not
// hide the others.
TEST_P(StartOptions, TheCommandLineWins) {
  const StartCase& c = GetParam();
  const std::string root = dir_.path().string();
  // All three places lie under the temporary directory, so the configuration of the user who runs
  // the tests has no part in the result.
  app::Environment env{root + "/config", root + "/state", root};
  // With a null file the default path stays absent, which must count as no configuration and not
  // as an error.
  if (c.file) dir_.write("config/tarnbeck/tarnbeck.conf", c.file);
  // Written for every row, but read only where --config names it. Its width of 33 is used in no
  // other row, so that number shows where the value came from.
  dir_.write("other.conf", "screen = 33x11\n[startup]\nver\n");
  dir_.write("bad.conf", "bogus = 1\n");
  std::vector<std::string> args{"tarnbeck"};
  for (const std::string& a : c.args) {
    // The search below starts from the beginning after each replacement, so it ends only if root
    // itself has no '@'.
    std::string s = a;
    // "@" stands for the fixture's directory.
    for (size_t at = s.find('@'); at != std::string::npos; at = s.find('@')) s.replace(at, 1, root);
    args.push_back(s);
  }
  // Filled after args is complete: adding to args may move its strings, and pointers taken earlier
  // would then dangle.
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  Options o;
  std::string why;
  EXPECT_EQ(app::start_options(static_cast<int>(argv.size()), argv.data(), kLeastHeap, env, &o, &why), c.result)
      << why;
  if (c.why_contains) {
    EXPECT_NE(why.find(c.why_contains), std::string::npos) << why;
  }
  if (c.check) c.check(o);
}

// The rows go from the file alone to the command line over it, then to --config and --no-config,
// then to errors. An option may be fine by itself and still fail with the other source:
// --script=s.txt is refused because the file chose the tty display.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartOptions,
    ::testing::Values(
        StartCase{nullptr, {}, ParseResult::Run, nullptr, [](const Options& o) { EXPECT_EQ(o.screen_cols, 0); }},
        StartCase{"screen = 100x40\n", {}, ParseResult::Run, nullptr,
                  [](const Options& o) { EXPECT_EQ(o.screen_cols, 100); }},
        StartCase{"screen = 100x40\nshow = maximized\n", {"--screen=90x30"}, ParseResult::Run, nullptr,
                  [](const Options& o) {
                    EXPECT_EQ(o.screen_cols, 90);
                    EXPECT_EQ(o.show, 3);  // what the command line does not name stays the file's
                  }},
        StartCase{"drive = C:=/a\ndrive = D:=/b\n", {"--drive", "c:=/x", "--drive=E:=/e"}, ParseResult::Run, nullptr,
                  [](const Options& o) {
                    // Drives are merged by letter without regard to case: c:=/x takes the place of
                    // the file's C:=/a, while D:=/b has no rival and stays, ahead of those from
                    // the command line.
                    EXPECT_EQ(o.drives, (Vs{"D:=/b", "c:=/x", "E:=/e"}));
                    EXPECT_EQ(o.drive_origins.size(), 3u);
                    // D: was the second line of the file and keeps that origin although it is now
                    // first in the list.
                    EXPECT_NE(o.drive_origins[0].find("tarnbeck.conf:2"), std::string::npos);
                    // A drive from the command line has no file line to name, so its origin is
                    // empty, but the entry must exist to keep the two lists in step.
                    EXPECT_EQ(o.drive_origins[1], "");
                  }},
        StartCase{"dump = yes\nhistory = ~/h\n", {"--dump=no", "--history=off", "--", "title"}, ParseResult::Run,
                  nullptr,
                  [](const Options& o) {
                    // A switch that the file turned on can be turned off again by its =no form.
                    EXPECT_FALSE(o.dump);
                    EXPECT_EQ(o.history, "off");
                    // What follows "--" is kept as text for the program and is not read as an
                    // option.
                    EXPECT_EQ(o.cmdline, "title");
                  }},
        StartCase{"screen = 100x40\n[startup]\ndir\n", {"--no-config"}, ParseResult::Run, nullptr,
                  [](const Options& o) {
                    // Zero is the width when nobody sets one, the same as in the row without any
                    // file.
                    EXPECT_EQ(o.screen_cols, 0);
                    EXPECT_TRUE(o.startup.empty());
                  }},
        StartCase{"screen = 100x40\n", {"--config=@/other.conf"}, ParseResult::Run, nullptr,
                  [](const Options& o) {
                    // The default file says 100 here, so 33 shows that the named file decides.
                    EXPECT_EQ(o.screen_cols, 33);
                    EXPECT_EQ(o.startup, (Vs{"ver"}));
                  }},
        StartCase{nullptr, {"--config=@/missing.conf"}, ParseResult::Error, "missing.conf: No such file or directory",
                  nullptr},
        StartCase{nullptr, {"--config=@/bad.conf"}, ParseResult::Error, "bad.conf:1: unknown name 'bogus'", nullptr},
        StartCase{"bogus = 1\n", {}, ParseResult::Error, "tarnbeck.conf:1: unknown name 'bogus'", nullptr},
        // --help and --version, and the command line's own errors, come before the file.
        StartCase{"bogus = 1\n", {"--help"}, ParseResult::Help, nullptr, nullptr},
        StartCase{"bogus = 1\n", {"--version"}, ParseResult::Version, nullptr, nullptr},
        StartCase{"bogus = 1\n", {"--screen=1"}, ParseResult::Error, "bad screen size '1'", nullptr},
        StartCase{nullptr, {"--config=@/other.conf", "--no-config"}, ParseResult::Error, "exclude each other", nullptr},
        StartCase{nullptr, {"--config="}, ParseResult::Error, "--config needs a file name", nullptr},
        StartCase{nullptr, {"--no-config=yes"}, ParseResult::Error, "--no-config takes no value", nullptr},
        // The checks across options see both sources.
        StartCase{"display = tty\n", {"--script=s.txt"}, ParseResult::Error, "headless and sdl displays only", nullptr},
        StartCase{"display = sdl\n", {"--scale=2"}, ParseResult::Run, nullptr,
                  [](const Options& o) { EXPECT_EQ(o.screen_cols, 640); }}),
    support::case_names([](const StartCase& c) {
      // The name needs both the file and the arguments, because several rows share the text "bogus
      // = 1". A null file gets a word of its own, since a std::string must not be built from a
      // null pointer.
      std::string name = c.file ? c.file : "nofile";
      for (const std::string& a : c.args) name += " " + a;
      return name;
    }));

// A plain TEST does not use the fixture class of the same name, so it makes its own directory. A
// default file that is absent is fine, but one that is there and cannot be read must stop the
// start, even though no --config asked for it.
TEST(StartOptions, AnUnreadableDefaultFileIsAnError) {
  support::TempDir dir("/tmp/tb_config_test.");
  const std::string root = dir.path().string();
  dir.mkdir("config/tarnbeck/tarnbeck.conf");  // a directory where the file belongs
  const char* argv[] = {"tarnbeck"};
  Options o;
  std::string why;
  EXPECT_EQ(app::start_options(1, argv, kLeastHeap, app::Environment{root + "/config", "", root}, &o, &why),
            ParseResult::Error);
  EXPECT_NE(why.find("tarnbeck.conf: Is a directory"), std::string::npos) << why;
}

}  // namespace
