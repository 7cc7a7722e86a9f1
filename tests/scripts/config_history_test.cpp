// The configuration file and the lasting history, on the real program run headless: start-up
// lines at the first prompts, refusals before any window, a history across two runs, and a
// history file that cannot be used, said once.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "script_runner.h"
#include "support/case_names.h"

namespace {

using scripttest::Lines;
using scripttest::Result;
using scripttest::ScriptTest;
using scripttest::type_line;

const char* const kUnknown = "Unknown command or file not found.";
const char* const kHistory = "Tarnbeck History";

class ConfigRun : public ScriptTest {
 protected:
  // The environment of a run whose home and configuration are under the fixture.
  std::vector<std::string> env() const {
    return {"HOME=" + root_ + "/home", "XDG_CONFIG_HOME=" + root_ + "/config", "XDG_STATE_HOME=" + root_ + "/state"};
  }
  void write_config(const std::string& text) const {
    support::write_file(root_ + "/config/tarnbeck/tarnbeck.conf", text);
  }
  static mode_t mode_of(const std::string& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
  }
};

TEST_F(ConfigRun, StartUpLinesAreTypedAtTheFirstPromptsBeforeTheScript) {
  write_config("# start in a fresh directory\n[startup]\nmd SUB\n  cd SUB\n");
  const Result r = run(type_line("xyz") + "key F7\n", {}, 0, env());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.trimmed_window("Tarnbeck"),
            (Lines{"C:\\>md SUB", "C:\\>cd SUB", "C:\\SUB>xyz", kUnknown, "C:\\SUB>"}));
  EXPECT_TRUE(exists("sub"));
  // Typed by the file, not by the user: the history holds the user's line only.
  EXPECT_EQ(r.trimmed_window(kHistory), (Lines{"xyz"}));
}

TEST_F(ConfigRun, NoConfigReadsNoFile) {
  write_config("[startup]\nmd SUB\n");
  const Result r = run(type_line("xyz"), {"--no-config"}, 0, env());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.trimmed_window("Tarnbeck"), (Lines{"C:\\>xyz", kUnknown, "C:\\>"}));
  EXPECT_FALSE(exists("sub"));
}

// Whether a line of the window begins with text.
bool shows(const Lines& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(text, 0) == 0; });
}

TEST_F(ConfigRun, TheFilesDriveUnderHomeAndTheCommandLinesReplacingIt) {
  support::write_file(root_ + "/home/dos/FROMFILE.TXT", "x");
  support::write_file(root_ + "/other/FROMLINE.TXT", "x");
  write_config("drive = D:=~/dos\n");
  const std::string script = type_line("dir d:\\*.txt");
  Result r = run(script, {}, 0, env());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(shows(r.trimmed_window("Tarnbeck"), "fromfile.txt"));
  r = run(script, {"--drive", "d:=" + root_ + "/other"}, 0, env());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(shows(r.trimmed_window("Tarnbeck"), "fromline.txt"));
  EXPECT_FALSE(shows(r.trimmed_window("Tarnbeck"), "fromfile.txt"));
}

struct BadCase {
  const char* text;
  const char* message;  // after "tarnbeck: PATH:"
};

class BadConfig : public ConfigRun, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadConfig, StopsTheStartWithFileAndLine) {
  write_config(GetParam().text);
  const Result r = run(type_line("md MADE"), {}, 0, env());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tarnbeck: " + root_ + "/config/tarnbeck/tarnbeck.conf:" + GetParam().message + "\n");
  EXPECT_EQ(r.out, "");  // no window was made
  EXPECT_FALSE(exists("made"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadConfig,
    ::testing::Values(BadCase{"screen = 90x30\ncolour = red\n", "2: unknown name 'colour' (see --help)"},
                      BadCase{"# mine\nscript = /tmp/s\n", "2: 'script' belongs on the command line only"},
                      BadCase{"[keys]\n", "1: unknown section [keys] (only [startup])"},
                      BadCase{"show = huge\n", "1: unknown show state 'huge' (normal, maximized or minimized)"},
                      BadCase{"\n\ndrive = E:=/no/such/dir\n", "3: --drive E:=/no/such/dir: no such directory: /no/such/dir"}),
    support::case_names([](const BadCase& c) { return std::string(c.text); }));

TEST_F(ConfigRun, AMissingConfigFileNamedOnTheCommandLineIsAnError) {
  const Result r = run(type_line("xyz"), {"--config=" + root_ + "/none.conf"}, 0, env());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tarnbeck: " + root_ + "/none.conf: No such file or directory\n");
}

TEST_F(ConfigRun, HeadlessRunsKeepNoHistoryFileUnlessAskedTo) {
  write_config("");
  const Result r = run(type_line("xyz"), {}, 0, env());
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat st {};
  EXPECT_NE(::lstat((root_ + "/state/tarnbeck/history").c_str(), &st), 0);
  EXPECT_NE(::lstat((root_ + "/state").c_str(), &st), 0);
}

TEST_F(ConfigRun, TheHistoryLastsAcrossTwoRuns) {
  const std::string file = root_ + "/keep/deep/history";
  Result r = run(type_line("qqq") + type_line("xyz") + type_line("qqq"), {"--history=" + file}, 0, env());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(support::read_file(file), "xyz\nqqq\n");  // distinct, the newest last
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(mode_of(root_ + "/keep/deep"), 0700u);
  // The second run reaches the first's lines: F8 the newest, F8 again the one before, F7 all.
  r = run("key F8\nkey F8\nkey Enter\nkey F7\n", {"--history=" + file}, 0, env());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.trimmed_window("Tarnbeck"), (Lines{"C:\\>xyz", kUnknown, "C:\\>"}));
  EXPECT_EQ(r.trimmed_window(kHistory), (Lines{"xyz", "qqq", "xyz"}));
  EXPECT_EQ(support::read_file(file), "qqq\nxyz\n");
  EXPECT_EQ(r.err, "");
}

// The file holds UTF-8: a line typed with characters beyond the window's code page comes back
// in the next run as typed, and a started program gets it whole. A line of a file written in
// the code page itself (not UTF-8) still reads as those bytes.
TEST_F(ConfigRun, TheHistoryFileKeepsWhatWasTypedInUtf8) {
  const std::string file = root_ + "/h";
  make_recorder("rec", "got");
  Result r = run(type_line("rec caf\xC3\xA9 \xE6\x97\xA5"), {"--history=" + file}, 0, env());
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(wait_for("got"));
  EXPECT_EQ(support::read_file(file), "rec caf\xC3\xA9 \xE6\x97\xA5\n");
  ::unlink(host("got").c_str());
  support::write_file(file, "echo na\xEFve\n" + support::read_file(file));
  r = run("key F8\nkey Enter\nkey F7\n", {"--history=" + file}, 0, env());
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(wait_for("got"));
  EXPECT_EQ(content("got"), "caf\xC3\xA9 \xE6\x97\xA5\n");
  // The recalled line run again is the newest line once more: kept once.
  EXPECT_EQ(r.trimmed_window(kHistory), (Lines{"echo na\xEFve", "rec caf\xE9 ?"}));
  EXPECT_EQ(support::read_file(file), "echo na\xEFve\nrec caf\xC3\xA9 \xE6\x97\xA5\n");
}

TEST_F(ConfigRun, AStartUpLineInUtf8IsTypedAsItsCharacters) {
  make_recorder("rec", "got");
  write_config("[startup]\nrec caf\xC3\xA9 \xE6\x97\xA5\n");
  const Result r = run("", {}, 0, env());
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(wait_for("got"));
  EXPECT_EQ(content("got"), "caf\xC3\xA9 \xE6\x97\xA5\n");
  EXPECT_EQ(r.trimmed_window("Tarnbeck").front(), "C:\\>rec caf\xE9 ?");
}

TEST_F(ConfigRun, HistoryFromTheConfigurationAndOffFromTheCommandLine) {
  const std::string file = root_ + "/home/h";
  write_config("history = ~/h\n");
  Result r = run(type_line("qqq"), {}, 0, env());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(support::read_file(file), "qqq\n");
  r = run(type_line("xyz") + "key F7\n", {"--history=off"}, 0, env());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.trimmed_window(kHistory), (Lines{"xyz"}));
  EXPECT_EQ(support::read_file(file), "qqq\n");
}

// Each way a history file can fail: the run goes on with the lines in memory, said once.
struct BrokenCase {
  const char* name;
  const char* why;  // in the one line on standard error; "@" the fixture's directory
};

class BrokenHistory : public ConfigRun, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenHistory, IsReportedOnceAndTheRunGoesOn) {
  const std::string name = GetParam().name;
  std::string file = root_ + "/history";
  long fsize = 0;
  if (name == "link") {
    support::write_file(root_ + "/precious", "mine\n");
    ASSERT_EQ(::symlink((root_ + "/precious").c_str(), file.c_str()), 0);
  } else if (name == "under_a_file") {
    support::write_file(root_ + "/plain", "");
    file = root_ + "/plain/history";
  } else if (name == "too_large") {
    fsize = 6;  // the first line fits, the second does not
  }
  const Result r = run(type_line("qqq") + type_line("xyz") + type_line("abc") + "key F8\nkey F8\nkey Enter\n",
                       {"--history=" + file}, fsize, env());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string why = GetParam().why;
  why.replace(why.find('@'), 1, root_);
  EXPECT_EQ(r.err, "tarnbeck: " + why + "; the lines are kept for this run only\n");
  const Lines main = r.trimmed_window("Tarnbeck");
  ASSERT_GE(main.size(), 2u);
  EXPECT_EQ(main[main.size() - 3], "C:\\>xyz");  // recalled from memory
  if (name == "link") {
    EXPECT_EQ(support::read_file(root_ + "/precious"), "mine\n");
  }
  if (name == "too_large") {
    EXPECT_EQ(support::read_file(file), "qqq\n");  // the last good file
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenHistory,
    ::testing::Values(BrokenCase{"link", "cannot read history @/history: a symbolic link, not followed"},
                      BrokenCase{"under_a_file", "cannot read history @/plain/history: Not a directory"},
                      BrokenCase{"too_large", "cannot write history @/history: File too large"}),
    support::case_names([](const BrokenCase& c) { return std::string(c.name); }));

}  // namespace
