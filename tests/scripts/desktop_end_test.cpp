// Closing the shell's main window while programs run in program windows, driven by headless
// scripts: every way of closing it asks first; no keeps everything, yes ends the programs.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "script_runner.h"
#include "support/case_names.h"

namespace {

using scripttest::Lines;
using scripttest::Result;
using scripttest::type_line;
using support::joined;

// One program takes the hang-up, the other ignores it and has to be killed.
const char kTakesHangUp[] = "echo $$ > pid1\necho up\nexec sleep 30\n";
const char kIgnoresHangUp[] = "trap '' HUP\necho $$ > pid2\necho up\nwhile :; do sleep 0.1; done\n";

class DesktopEnd : public scripttest::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    make_file("run.sh", std::string("#!/bin/sh\n") + kTakesHangUp, 0755);
    make_file("stay.sh", std::string("#!/bin/sh\n") + kIgnoresHangUp, 0755);
  }
  static std::string wait(const std::string& title, const std::string& text) {
    return "wait \"" + title + "\" \"" + text + "\" 10\n";
  }
  static std::string to_main() { return "activate \"Tarnbeck\"\n"; }
  static std::string start_both() {
    return type_line("run.sh") + wait("run.sh", "up") + to_main() + type_line("stay.sh") + wait("stay.sh", "up");
  }
  // Whether the process whose id the program wrote in pid_file is gone, within about three seconds.
  bool gone(const std::string& pid_file) const {
    const int pid = std::atoi(content(pid_file).c_str());
    if (pid <= 0) return false;
    for (int i = 0; i < 300; ++i) {
      if (::kill(pid, 0) != 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    return false;
  }
};

struct CloseWay {
  const char* name;
  const char* lines;  // script lines that close the main window
};

class CloseMainWindow : public DesktopEnd, public testing::WithParamInterface<CloseWay> {};

TEST_P(CloseMainWindow, AsksNoKeepsAllAndYesEndsEveryProgram) {
  const std::string close = GetParam().lines;
  const Result r = run(start_both() + close + "screen\nanswer no\ndump\n" + close + "answer yes\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string question = r.screen(0);
  EXPECT_NE(question.find("2 programs are still running."), std::string::npos) << question;
  EXPECT_NE(question.find("End them and exit?"), std::string::npos) << question;
  // No: the dump after it has the shell and both programs, running; yes left no window for
  // the final dump, so each title is there once.
  const std::vector<std::string> titles = r.titles();
  for (const char* t : {"Tarnbeck", "run.sh", "stay.sh"})
    EXPECT_EQ(std::count(titles.begin(), titles.end(), t), 1) << t << ": " << joined(titles);
  EXPECT_EQ(r.window("run.sh"), (Lines{"up"}));
  // Neither program outlived the desktop.
  EXPECT_TRUE(gone("pid1"));
  EXPECT_TRUE(gone("pid2"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CloseMainWindow,
    testing::Values(CloseWay{"AltF4", "activate \"Tarnbeck\"\nkey Alt+F4\n"},
                    // The help window on top, the keyboard still with the shell's window.
                    CloseWay{"AltF4UnderTheHelpWindow", "activate \"Tarnbeck\"\ntype help\\n\nkey Alt+F4\n"},
                    CloseWay{"FileExit", "menu \"Tarnbeck\" Exit\n"},
                    CloseWay{"CloseBox", "click \"Tarnbeck\" close\n"},
                    CloseWay{"SystemMenuClose", "activate \"Tarnbeck\"\nkey Alt+Space\ntype c\n"}),
    support::case_names([](const CloseWay& w) { return w.name; }));

// A finished program is not counted, and its window stays as it would without the question.
TEST_F(DesktopEnd, OneRunningProgramIsNamedAloneAndFinishedOnesAreNotCounted) {
  const Result r = run(type_line("echo hi") + "wait \"echo hi (finished)\" 10\n" + to_main() + type_line("run.sh") +
                       wait("run.sh", "up") + to_main() + "key Alt+F4\nscreen\nanswer yes\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string question = r.screen(0);
  EXPECT_NE(question.find("1 program is still running."), std::string::npos) << question;
  EXPECT_NE(question.find("End it and exit?"), std::string::npos) << question;
  EXPECT_EQ(r.titles(), (std::vector<std::string>{"echo hi (finished)"}));
  EXPECT_TRUE(gone("pid1"));
}

}  // namespace
