// Program launch from the command line: the line as typed, then the word with ".com", then
// with ".bat"; built-in names never launch. The programs are small scripts that record their
// arguments in a marker file, so each start is seen.
#include <string>

#include "scripts/script_runner.h"

namespace {

using scripttest::Lines;
using scripttest::Result;

constexpr const char* kMain = "Tarnbeck";
constexpr const char* kUnknown = "Unknown command or file not found.";

class ShellLaunch : public scripttest::ScriptTest {};

TEST_F(ShellLaunch, TheLineAsTypedStartsAProgramWithTheRestAsItsArguments) {
  make_recorder("notepad", "started");
  const Result r = run(type_lines({"notepad readme.txt"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>notepad readme.txt", "C:\\>"}));
  ASSERT_TRUE(wait_for("started"));
  EXPECT_EQ(content("started"), "readme.txt\n");
}

TEST_F(ShellLaunch, AComFileIsFoundAfterTheFirstAttemptFails) {
  make_recorder("foo.com", "com");
  make_recorder("foo.bat", "bat");
  const Result r = run(type_lines({"foo  a b"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>foo  a b", "C:\\>"}));
  ASSERT_TRUE(wait_for("com"));
  EXPECT_EQ(content("com"), "a b\n");
  EXPECT_FALSE(wait_for_briefly("bat"));
}

TEST_F(ShellLaunch, ABatFileIsTheThirdAttempt) {
  make_recorder("foo.bat", "bat");
  const Result r = run(type_lines({"FOO x"}));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(wait_for("bat"));
  EXPECT_EQ(content("bat"), "x\n");
}

TEST_F(ShellLaunch, AWordWithAnExtensionIsNotRetried) {
  make_file("foo.exe", "not a program", 0644);
  make_recorder("foo.com", "com");
  const Result r = run(type_lines({"foo.exe x"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>foo.exe x", kUnknown, "C:\\>"}));
  EXPECT_FALSE(wait_for_briefly("com"));
}

TEST_F(ShellLaunch, AProgramGetsTheRedirectionWordAndTheClipWindowStaysEmpty) {
  make_recorder("prog.com", "started");
  const Result r = run(type_lines({"prog.com a />4"}));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(wait_for("started"));
  EXPECT_EQ(content("started"), "a />4\n");
  EXPECT_EQ(r.window("Tarnbeck Clipboard 4 (prog.com)"), (Lines{""}));
}

TEST_F(ShellLaunch, ANameOfNothingIsReportedInTheClipWindow) {
  const Result r = run(type_lines({"nothing here />7"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window("Tarnbeck Clipboard 7 (nothing)"), (Lines{kUnknown, ""}));
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>nothing here />7", "C:\\>"}));
}

// A command word without a name ("", "sub\\") is not made into ".com" or ".bat": such a file is
// no DOS name the user typed, even where the host has one.
TEST_F(ShellLaunch, AWordWithoutANameIsNotTriedWithAnExtension) {
  make_dir("sub");
  make_recorder(".com", "root_com");
  make_recorder(".bat", "root_bat");
  make_recorder("sub/.com", "sub_com");
  const Result r = run(type_lines({"   ", "sub\\ x"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(kMain),
            (Lines{"C:\\>   ", kUnknown, "C:\\>sub\\ x", kUnknown, "C:\\>"}));
  EXPECT_FALSE(wait_for_briefly("root_com"));
  EXPECT_FALSE(exists("root_bat"));
  EXPECT_FALSE(exists("sub/sub_com"));
  EXPECT_FALSE(exists("sub_com"));
}

// A launch leaves the keyboard with the shell's window like any other command, also when its
// word reads "activate" in small letters (only ACTIVATE as typed keeps the raised window).
TEST_F(ShellLaunch, AProgramNamedActivateHandsTheKeyboardBack) {
  make_file("activate", "#!/bin/sh\n", 0755);
  const Result r = run(type_lines({"activate x />1"}) + type_lines({"ver"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines main = r.window(kMain);
  ASSERT_GE(main.size(), 2u);
  EXPECT_EQ(main[1], "C:\\>ver");
}

TEST_F(ShellLaunch, ActivateInSmallLettersIsAProgramName) {
  make_recorder("activate", "started");
  const Result r = run(type_lines({"activate Tarnbeck"}));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(wait_for("started"));
  EXPECT_EQ(content("started"), "Tarnbeck\n");
}

TEST_F(ShellLaunch, ABuiltinNameNeverStartsAProgram) {
  // Programs named like built-ins, and a type that fails on a directory.
  make_dir("sub");
  for (const char* name : {"type", "type.com", "type.bat", "switch", "switch.com", "cls.com"})
    make_recorder(name, "started");
  const Result r = run(type_lines({"type sub", "switch 1", "SWITCH 1", "cls"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(wait_for_briefly("started"));
  for (const std::string& line : r.window(kMain)) EXPECT_EQ(line.find(kUnknown), std::string::npos);
}

}  // namespace
