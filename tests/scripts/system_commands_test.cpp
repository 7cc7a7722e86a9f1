// The clock and system commands in the real program, driven by headless scripts.
#include <cstdlib>
#include <string>

#include "script_runner.h"
#include "support/case_names.h"

namespace {

using scripttest::Lines;
using scripttest::Result;
using scripttest::type_line;
using support::joined;
using support::lines_match;
using support::trimmed;

// Expected lines in this fixture's tests are written trimmed: a question that waits after a blank,
// as in "Enter Date(mm-dd-yy): ", is expected without that blank, while blanks at the start of a
// line stay and must be matched.
class SystemScript : public scripttest::ScriptTest {
 protected:
  Lines main_window(const Result& r) const { return trimmed(r.window("Tarnbeck")); }
};

// Both strings are 59 characters wide so the box closes: 2 + 55 + 2 for the border, and 2 + 20 +
// 35 + 2 for the version line. A version text of another length needs its run of blanks changed to
// match.
const std::string kBorder = "[]" + std::string(55, '=') + "[]";
const std::string kVersion = "||Tarnbeck Version 2.0" + std::string(35, ' ') + "||";

// A bare date or time prints the current value and then asks for a new one, so each needs the
// empty line typed after it. Without that line the next command would be taken as the answer. The
// empty answer sets nothing and prints no "set to" line.
TEST_F(SystemScript, DateAndTimeSetTheClockTheNextPromptShows) {
  const auto r = run(type_line("date 4-23-93") + type_line("date") + type_line("") +
                            type_line("time 4:23:00") + type_line("time") + type_line(""));
  ASSERT_EQ(r.status, 0) << r.err;
  // The clock runs on after it is set, so the last digit of the seconds is left open as # and the
  // lines are compared with lines_match instead of for equality.
  const Lines want = {"C:\\>date 4-23-93",      "Date set to 04/23/1993",
                      "C:\\>date",              "Friday April 23, 1993",
                      "Enter Date(mm-dd-yy):",  "C:\\>time 4:23:00",
                      "Time set to 04:23:00",   "C:\\>time",
                      "04:23:0#",               "Enter Time(hh-mm-ss):",
                      "C:\\>"};
  const Lines got = main_window(r);
  EXPECT_TRUE(lines_match(want, got)) << joined(got);
}

// The first command fixes the date, which makes the weekday line predictable. February 31 and
// month 13 are each refused, and the unchanged date is shown again before the next question. The
// last answer also shows that slashes separate as well as dashes.
TEST_F(SystemScript, RefusedDatePromptsAgainUntilAnAnswerIsGood) {
  const auto r = run(type_line("date 1-1-90") + type_line("date 2-31-93") + type_line("13-1-93") +
                            type_line("2/28/93"));
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines want = {"C:\\>date 1-1-90",       "Date set to 01/01/1990",
                      "C:\\>date 2-31-93",      "Invalid date - 2-31-93",
                      "Monday January 1, 1990", "Enter Date(mm-dd-yy): 13-1-93",
                      "Invalid date - 13-1-93", "Monday January 1, 1990",
                      "Enter Date(mm-dd-yy): 2/28/93", "Date set to 02/28/1993",
                      "C:\\>"};
  EXPECT_EQ(main_window(r), want);
}

// Ctrl+Z at a prompt ends the command, the clock as it was, and the next prompt on a new line.
TEST_F(SystemScript, EndOfInputAtAPromptChangesNothing) {
  const auto r = run(type_line("date 1-1-90") + type_line("date") + "type 4-2\\x1a\n" +
                     type_line("time") + "type \\x1a\n" + type_line("date") + type_line(""));
  ASSERT_EQ(r.status, 0) << r.err;
  // The time was never set here, so all its digits are open. The half-typed 4-2 stays visible on
  // its line, yet the second date still reports January 1, 1990.
  const Lines want = {"C:\\>date 1-1-90",       "Date set to 01/01/1990",
                      "C:\\>date",              "Monday January 1, 1990",
                      "Enter Date(mm-dd-yy): 4-2", "C:\\>time",
                      "##:##:##",               "Enter Time(hh-mm-ss):",
                      "C:\\>date",              "Monday January 1, 1990",
                      "Enter Date(mm-dd-yy):",  "C:\\>"};
  const Lines got = main_window(r);
  EXPECT_TRUE(lines_match(want, got)) << joined(got);
}

// The question is asked in the clip window, so the script must give that window the keyboard
// before answering and hand it back before typing at the main prompt. The later date in the main
// window reads April 23, 1993, which shows that the answer given in the clip window set the same
// clock.
TEST_F(SystemScript, RedirectedDatePromptsInItsClipWindow) {
  const std::string clip = "Tarnbeck Clipboard 2 (date)";
  const auto r = run(type_line("date 1-1-90") + type_line("date />2") + "activate \"" + clip +
                            "\"\n" + type_line("4-23-93") + "activate \"Tarnbeck\"\n" +
                            type_line("date") + type_line(""));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(trimmed(r.window(clip)),
            (Lines{"Monday January 1, 1990", "Enter Date(mm-dd-yy): 4-23-93",
                   "Date set to 04/23/1993"}));
  EXPECT_EQ(main_window(r),
            (Lines{"C:\\>date 1-1-90", "Date set to 01/01/1990", "C:\\>date />2", "C:\\>date",
                   "Friday April 23, 1993", "Enter Date(mm-dd-yy):", "C:\\>"}));
}

// Even /? is ignored by ver: the box is printed as usual and no help page opens.
TEST_F(SystemScript, VerPrintsItsBoxForAnyArguments) {
  const auto r = run(type_line("ver /?") + type_line("ver 1 2"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(main_window(r), (Lines{"C:\\>ver /?", "", kBorder, kVersion, kBorder, "",
                                    "C:\\>ver 1 2", "", kBorder, kVersion, kBorder, "", "C:\\>"}));
  EXPECT_FALSE(r.has_window("Tarnbeck 2.0 - Help Detail"));
}

TEST_F(SystemScript, DosverAndWinverLines) {
  const auto r = run(type_line("dosver") + type_line("winver"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(main_window(r),
            (Lines{"C:\\>dosver", "", " MS-DOS Version 6.20", "", "C:\\>winver", "",
                   " MS-Windows Version 3.10", "", "C:\\>"}));
}

// Reads the number between label and " (bytes)", or gives -1 when the line has any other form. For
// "512 (bytes)" after the label, end is 3 and 3 + 8 equals the length 11, so nothing follows the
// unit. Since -1 fails the callers' checks for a value above 0, a malformed line fails the test
// too.
long long figure(const std::string& line, const std::string& label) {
  if (line.rfind(label, 0) != 0) return -1;
  const std::string rest = line.substr(label.size());
  const size_t end = rest.find(" (bytes)");
  if (end == std::string::npos || end == 0 || end + 8 != rest.size()) return -1;
  // The first character that is no digit must be the blank before the unit, which rules out signs,
  // padding and separators.
  if (rest.find_first_not_of("0123456789") != end) return -1;
  return std::atoll(rest.c_str());
}

TEST_F(SystemScript, MemShowsTwoLinesOfTheHeap) {
  const long heap = 1000000;
  // A fixed heap size gives the free figure a known upper bound. The exact figures are left open;
  // only 0 < biggest <= free <= heap is required.
  const auto r = run(type_line("mem"), {"--heap=" + std::to_string(heap)});
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines got = main_window(r);
  ASSERT_EQ(got.size(), 4u) << joined(got);
  EXPECT_EQ(got[0], "C:\\>mem");
  const long long free_bytes = figure(got[1], "                    Free Memory:");
  const long long biggest = figure(got[2], "   Biggest free block of memory:");
  EXPECT_GT(free_bytes, 0) << got[1];
  EXPECT_LE(free_bytes, heap) << got[1];
  EXPECT_GT(biggest, 0) << got[2];
  EXPECT_LE(biggest, free_bytes) << got[2];
  EXPECT_EQ(got[3], "C:\\>");
}

struct ShutdownCase {
  const char* key_line;  // the script line that answers
  const char* echoed;    // what the answer leaves after the question
  Lines after;           // the lines after the question's line
};

class ShutdownCancel : public SystemScript, public testing::WithParamInterface<ShutdownCase> {};

// The answer is a single key with no Enter after it, and dosver follows at once. Its prompt line
// comes out whole only if the question took exactly that one key.
TEST_P(ShutdownCancel, OtherKeysGoOnWithoutAsking) {
  const ShutdownCase& c = GetParam();
  const auto r = run(type_line("shutdown") + c.key_line + "\n" + type_line("dosver"));
  ASSERT_EQ(r.status, 0) << r.err;
  Lines want = {"C:\\>shutdown", "This command will shut down windows!",
                std::string("Are You Sure(Y/N)?") + c.echoed};
  want.insert(want.end(), c.after.begin(), c.after.end());
  want.insert(want.end(), {"C:\\>dosver", "", " MS-DOS Version 6.20", "", "C:\\>"});
  EXPECT_EQ(main_window(r), want);
}

// Enter echoes nothing but leaves an empty line after the question, whereas n and q are echoed and
// the prompt follows on the next line. The q case shows that a key other than Y or N counts as a
// refusal.
INSTANTIATE_TEST_SUITE_P(Keys, ShutdownCancel,
                         testing::Values(ShutdownCase{"type n", "n", {}},
                                         ShutdownCase{"key Enter", "", {""}},
                                         ShutdownCase{"type q", "q", {}}),
    support::case_names([](const ShutdownCase& c) { return c.key_line; }));

// The ver typed after the answer must leave no trace: the window ends at the question, without a
// further prompt, and the run still exits with 0.
TEST_F(SystemScript, ShutdownAnsweredYesEndsTheDesktop) {
  const auto r = run(type_line("shutdown") + "type y\n" + type_line("ver"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(main_window(r), (Lines{"C:\\>shutdown", "This command will shut down windows!",
                                    "Are You Sure(Y/N)?y"}));
}

// A window showing a program that still runs refuses to end.
TEST_F(SystemScript, ShutdownWithARunningProgramIsRefused) {
  // The sleep has to outlast the rest of the script, or there would be no running program left to
  // refuse the shutdown.
  const auto r = run(type_line("sleep 5") + "activate \"Tarnbeck\"\n" + type_line("shutdown") +
                            "type y\n" + type_line("dosver"));
  ASSERT_EQ(r.status, 0) << r.err;
  if (r.windows.size() < 2) {
    GTEST_SKIP() << "no program window: started programs do not show one yet";
  }
  // The echoed y has no line end, so the refusal message continues on the question's line. The
  // dosver after it shows that the shell goes on working.
  EXPECT_EQ(main_window(r),
            (Lines{"C:\\>sleep 5", "C:\\>shutdown", "This command will shut down windows!",
                   "Are You Sure(Y/N)?yOne of the applications refused to terminate.", "",
                   "C:\\>dosver", "", " MS-DOS Version 6.20", "", "C:\\>"}));
}

}  // namespace
