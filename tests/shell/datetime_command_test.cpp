// date and time run as typed on a console window, with the DOS clock checked afterwards. Every
// case starts on Monday January 1, 1990 at 12:00:00, so a refused value must leave that.
#include <ostream>
#include <string>
#include <vector>

#include "sysinfo_console.h"
#include "support/case_names.h"

namespace {

using systest::ConsoleTest;
using Lines = std::vector<std::string>;

// Drives the two commands from tables whose rows hold a command line, the keys that answer its
// prompts, the lines expected and the clock expected. One parameterized test per table sets the
// clock, runs the row and compares both the window's text and the DOS clock, so a command that
// reports a change without making it fails. The clock outlives a run, hence it is set before each
// one. A separate test walks through the months of one year to check the wording of the date
// prompt.
const std::string kPromptDate = "Monday January 1, 1990";
const std::string kEnterDate = "Enter Date(mm-dd-yy):";
// The last place is a # and not a digit because the clock runs on between being set and being
// shown; the text goes through lines_match, not a plain comparison.
const std::string kPromptTime = "12:00:0#";
const std::string kEnterTime = "Enter Time(hh-mm-ss):";

// A row whose command changes nothing repeats the starting date 1990, 1, 1 as its result. PrintTo
// makes a failing case show its command line.
struct DateRun {
  const char* line;
  std::string answers;
  Lines want;
  int year, month, day;  // the DOS date afterwards
  friend void PrintTo(const DateRun& c, std::ostream* os) { *os << c.line; }
};

class DateCommand : public ConsoleTest, public testing::WithParamInterface<DateRun> {};

// The text check does not stop the test, so a row with wrong output still reports what became of
// the date.
TEST_P(DateCommand, SetsOrKeepsTheDate) {
  const DateRun& c = GetParam();
  // kPromptDate spells out this very day, so the two must change together.
  systest::set_clock(1990, 1, 1, 12, 0, 0);
  run(c.line, c.answers);
  EXPECT_TRUE(systest::lines_match(c.want, lines())) << systest::joined(lines());
  dos::dosdate_t d{};
  dos::_dos_getdate(&d);
  EXPECT_EQ(d.year, c.year);
  EXPECT_EQ(d.month, c.month);
  EXPECT_EQ(d.day, c.day);
}

// Cut after "4-": only the first 49 characters are taken (and echoed).
const std::string kLongAnswer = std::string(47, '-') + "4-23-93";
// 47 dashes and "4-" make the 49 characters kept of the 54 typed. What is left has a month but no
// day, so the answer is refused and the prompt returns.
const std::string kLongKept = std::string(47, '-') + "4-";

// Rows with a refused value need a further answer, mostly a bare newline, to leave the prompt that
// follows. A run of dashes counts as one separator, a fourth part is ignored, and only the first
// word is read, so "4 23 93" is refused as "4". Month 257 would pass as 1 if it were cut to a byte
// before the range check. A leading space in an answer is accepted, a trailing one is not. \x1a
// ends the prompt and drops what was typed before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateCommand,
    testing::Values(
        DateRun{"date 4-23-93", "", {"Date set to 04/23/1993"}, 1993, 4, 23},
        DateRun{"date 4/23/1993", "", {"Date set to 04/23/1993"}, 1993, 4, 23},
        DateRun{"date 12/2/1992", "", {"Date set to 12/02/1992"}, 1992, 12, 2},
        DateRun{"date --4--23--93", "", {"Date set to 04/23/1993"}, 1993, 4, 23},
        DateRun{"date 4-23-93-7", "", {"Date set to 04/23/1993"}, 1993, 4, 23},
        DateRun{"DATE 12-31-2020 ignored", "", {"Date set to 12/31/2020"}, 2020, 12, 31},
        DateRun{"date 4 23 93", "\n",
                {"Invalid date - 4", kPromptDate, kEnterDate}, 1990, 1, 1},
        DateRun{"date 4-23-00", "\n",
                {"Invalid date - 4-23-00", kPromptDate, kEnterDate}, 1990, 1, 1},
        // The DOS clock takes every year the command takes, up to 2099.
        DateRun{"date 4-23-2021", "", {"Date set to 04/23/2021"}, 2021, 4, 23},
        DateRun{"date 12/31/2099", "", {"Date set to 12/31/2099"}, 2099, 12, 31},
        DateRun{"date 1-1-2100", "\n",
                {"Invalid date - 1-1-2100", kPromptDate, kEnterDate}, 1990, 1, 1},
        DateRun{"date 13-1-93", "\n",
                {"Invalid date - 13-1-93", kPromptDate, kEnterDate}, 1990, 1, 1},
        DateRun{"date 257-1-93", "\n",
                {"Invalid date - 257-1-93", kPromptDate, kEnterDate}, 1990, 1, 1},
        DateRun{"date 2-31-93", "\n",
                {"Invalid date - 2-31-93", kPromptDate, kEnterDate}, 1990, 1, 1},
        DateRun{"date 4-31-93", "\n",
                {"Invalid date - 4-31-93", kPromptDate, kEnterDate}, 1990, 1, 1},
        DateRun{"date 2-29-93", "\n",
                {"Invalid date - 2-29-93", kPromptDate, kEnterDate}, 1990, 1, 1},
        DateRun{"date 2-29-92", "", {"Date set to 02/29/1992"}, 1992, 2, 29},
        DateRun{"date", "4-23-93\n",
                {kPromptDate, kEnterDate + " 4-23-93", "Date set to 04/23/1993"}, 1993, 4, 23},
        DateRun{"date", "4-23-93 \n",
                {kPromptDate, kEnterDate + " 4-23-93", "Invalid date - 4-23-93", kPromptDate,
                 kEnterDate},
                1990, 1, 1},
        DateRun{"date", " 4-23-93\n",
                {kPromptDate, kEnterDate + "  4-23-93", "Date set to 04/23/1993"}, 1993, 4, 23},
        DateRun{"date", "\n", {kPromptDate, kEnterDate}, 1990, 1, 1},
        DateRun{"date", "---\n", {kPromptDate, kEnterDate + " ---"}, 1990, 1, 1},
        DateRun{"date", "\x1a", {kPromptDate, kEnterDate}, 1990, 1, 1},
        DateRun{"date", "4-2\x1a", {kPromptDate, kEnterDate + " 4-2"}, 1990, 1, 1},
        DateRun{"date", kLongAnswer + "\n\n",
                {kPromptDate, kEnterDate + " " + kLongKept, "Invalid date - " + kLongKept,
                 kPromptDate, kEnterDate},
                1990, 1, 1},
        DateRun{"date 13-1-93", "2-29-1993\n4/23/1993\n",
                {"Invalid date - 13-1-93", kPromptDate, kEnterDate + " 2-29-1993",
                 "Invalid date - 2-29-1993", kPromptDate, kEnterDate + " 4/23/1993",
                 "Date set to 04/23/1993"},
                1993, 4, 23},
        DateRun{"date /?", "", {}, 1990, 1, 1},
        DateRun{"date 4-23-93 /?", "", {}, 1990, 1, 1}),
    support::case_names([](const DateRun& c) { return std::string(c.line) + " " + c.answers; }));

// The prompt names the weekday and the month of the clock's date.
TEST_F(ConsoleTest, DatePromptNamesEveryMonthAndDay) {
  // Indexed by month minus one. The first days of 1993 fall on all seven weekdays between them:
  // January 1 is a Friday, and its 31 days move February 1 on by three, to Monday.
  const char* want[12] = {"Friday January",    "Monday February", "Monday March",
                          "Thursday April",    "Saturday May",    "Tuesday June",
                          "Thursday July",     "Sunday August",   "Wednesday September",
                          "Friday October",    "Monday November", "Wednesday December"};
  for (int m = 1; m <= 12; ++m) {
    // Without the clearing, got[0] would still be the prompt of January in every later round.
    winio::winio_clear(hwnd_);
    systest::set_clock(1993, m, 1, 12, 0, 0);
    // The empty answer leaves the prompt without setting a date.
    run("date", "\n");
    const Lines got = lines();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], std::string(want[m - 1]) + " 1, 1993");
  }
}

// Unchanged time is written as 12, 0, 0, the moment the clock is set to before the run.
struct TimeRun {
  const char* line;
  std::string answers;
  Lines want;
  int hour, minute, second;  // the DOS time just afterwards
  friend void PrintTo(const TimeRun& c, std::ostream* os) { *os << c.line; }
};

class TimeCommand : public ConsoleTest, public testing::WithParamInterface<TimeRun> {};

TEST_P(TimeCommand, SetsOrKeepsTheTime) {
  const TimeRun& c = GetParam();
  systest::set_clock(1990, 1, 1, 12, 0, 0);
  run(c.line, c.answers);
  EXPECT_TRUE(systest::lines_match(c.want, lines())) << systest::joined(lines());
  dos::dostime_t t{};
  dos::_dos_gettime(&t);
  // The clock runs on: allow two seconds between setting and reading.
  const int want = c.hour * 3600 + c.minute * 60 + c.second;
  const int got = t.hour * 3600 + t.minute * 60 + t.second;
  // The difference is taken round midnight. Wanted 23:59:59 is 86399 and a reading of 00:00:01 is
  // 1: the remainder of -86398 stays negative in C++, adding 86400 gives 2, and the case passes. A
  // clock one second behind gives 86399 and fails.
  const int ahead = ((got - want) % 86400 + 86400) % 86400;
  EXPECT_LE(ahead, 2) << int(t.hour) << ":" << int(t.minute) << ":" << int(t.second);
}

// Parts without digits count as zero, so a:b:c sets midnight, yet all three parts must be there:
// 12:30 is refused. Only colons separate, which is why 14-05-00 fails although date takes dashes.
// An answer of colons alone ends the prompt just as an empty one does.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeCommand,
    testing::Values(
        TimeRun{"time 4:23:00", "", {"Time set to 04:23:00"}, 4, 23, 0},
        TimeRun{"time 7:5:3", "", {"Time set to 07:05:03"}, 7, 5, 3},
        TimeRun{"time 23:59:59", "", {"Time set to 23:59:59"}, 23, 59, 59},
        TimeRun{"time a:b:c", "", {"Time set to 00:00:00"}, 0, 0, 0},
        TimeRun{"time 12:30:15:99", "", {"Time set to 12:30:15"}, 12, 30, 15},
        TimeRun{"time 24:00:00", "\n",
                {"Invalid time - 24:00:00", kPromptTime, kEnterTime}, 12, 0, 0},
        TimeRun{"time 12:60:00", "\n",
                {"Invalid time - 12:60:00", kPromptTime, kEnterTime}, 12, 0, 0},
        TimeRun{"time 12:00:60", "\n",
                {"Invalid time - 12:00:60", kPromptTime, kEnterTime}, 12, 0, 0},
        TimeRun{"time 14-05-00", "\n",
                {"Invalid time - 14-05-00", kPromptTime, kEnterTime}, 12, 0, 0},
        TimeRun{"time", "4:23:00\n",
                {kPromptTime, kEnterTime + " 4:23:00", "Time set to 04:23:00"}, 4, 23, 0},
        TimeRun{"time", "12:30\n7:5:3\n",
                {kPromptTime, kEnterTime + " 12:30", "Invalid time - 12:30", kPromptTime,
                 kEnterTime + " 7:5:3", "Time set to 07:05:03"},
                7, 5, 3},
        TimeRun{"time", "\n", {kPromptTime, kEnterTime}, 12, 0, 0},
        TimeRun{"time", ":::\n", {kPromptTime, kEnterTime + " :::"}, 12, 0, 0},
        TimeRun{"time", "\x1a", {kPromptTime, kEnterTime}, 12, 0, 0},
        TimeRun{"time /?", "", {}, 12, 0, 0}),
    support::case_names([](const TimeRun& c) { return std::string(c.line) + " " + c.answers; }));

}  // namespace
