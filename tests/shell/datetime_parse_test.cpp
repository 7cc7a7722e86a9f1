// Field splitting and the date and time checks, without a window or a clock.
#include <gtest/gtest.h>

#include <string>

#include "shell/datetime_parse.h"
#include "support/case_names.h"

namespace {

using sh::dt_check;

// The three numbers are compared only in rows marked ok. Refused rows carry zeros there as filler,
// not as an expected value.
struct DateCase {
  const char* input;
  dt_check result;
  int month, day, year;  // when ok
};

class DateCheck : public testing::TestWithParam<DateCase> {};

TEST_P(DateCheck, Answer) {
  const DateCase& c = GetParam();
  // No accepted date has -1 in it, so a -1 still in the year afterwards proves that check_date
  // wrote nothing there.
  sh::dt_date d{-1, -1, -1};
  // EXPECT rather than ASSERT lets the field checks below run as well, so one failing row shows
  // both the wrong answer and the wrong numbers.
  EXPECT_EQ(sh::check_date(c.input, &d), c.result);
  if (c.result == dt_check::ok) {
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
    EXPECT_EQ(d.year, c.year);
  } else {
    EXPECT_EQ(d.year, -1) << "the value is left alone when refused";
  }
}

// The width of the year field, not its value, decides the century: "93" has two characters and
// becomes 1900 + 93 = 1993, while "021" has three and is taken as year 21, below 1980. In the same
// way "1993z" has five characters and stays 1993. An input with separators alone gives no_field;
// once there is a field, too few of them or a number out of range gives invalid. Fields after the
// third are ignored. The lambda hands the input text to case_names as the source of each test's
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateCheck,
    testing::Values(
        DateCase{"4-23-93", dt_check::ok, 4, 23, 1993},
        DateCase{"4/23/1993", dt_check::ok, 4, 23, 1993},
        DateCase{"12/2/1992", dt_check::ok, 12, 2, 1992},
        DateCase{"--4--23--93", dt_check::ok, 4, 23, 1993},
        DateCase{"4-23-93-7", dt_check::ok, 4, 23, 1993},
        DateCase{"4/23-93", dt_check::ok, 4, 23, 1993},  // both separators mix
        DateCase{"4", dt_check::invalid, 0, 0, 0},
        DateCase{"4 23 93", dt_check::invalid, 0, 0, 0},  // one field: blanks do not split
        DateCase{"4-23", dt_check::invalid, 0, 0, 0},
        // The years of the DOS date service, 1980 to 2099; two digits reach 1980 to 1999 only.
        DateCase{"12-31-1979", dt_check::invalid, 0, 0, 0},
        DateCase{"1-1-1980", dt_check::ok, 1, 1, 1980},
        DateCase{"12-31-2020", dt_check::ok, 12, 31, 2020},
        DateCase{"1-1-2021", dt_check::ok, 1, 1, 2021},
        DateCase{"4-23-2021", dt_check::ok, 4, 23, 2021},
        DateCase{"12-31-2099", dt_check::ok, 12, 31, 2099},
        DateCase{"1-1-2100", dt_check::invalid, 0, 0, 0},
        DateCase{"2-29-2096", dt_check::ok, 2, 29, 2096},
        DateCase{"12-31-79", dt_check::invalid, 0, 0, 0},  // 1979
        DateCase{"1-1-80", dt_check::ok, 1, 1, 1980},
        DateCase{"12-31-99", dt_check::ok, 12, 31, 1999},
        DateCase{"4-23-00", dt_check::invalid, 0, 0, 0},  // 1900
        DateCase{"4-23-20", dt_check::invalid, 0, 0, 0},  // 1920
        DateCase{"4-23-021", dt_check::invalid, 0, 0, 0},  // three characters: year 21
        DateCase{"13-1-93", dt_check::invalid, 0, 0, 0},
        DateCase{"0-1-93", dt_check::invalid, 0, 0, 0},
        DateCase{"257-1-93", dt_check::invalid, 0, 0, 0},  // not wrapped to an 8-bit 1
        DateCase{"65537-1-93", dt_check::invalid, 0, 0, 0},  // not wrapped to a 16-bit 1
        DateCase{"1-0-93", dt_check::invalid, 0, 0, 0},
        DateCase{"1-32-93", dt_check::invalid, 0, 0, 0},
        DateCase{"4-23-93 ", dt_check::invalid, 0, 0, 0},  // three characters: year 93
        DateCase{" 4-23-93", dt_check::ok, 4, 23, 1993},   // the blank is skipped
        DateCase{"4-23-9", dt_check::invalid, 0, 0, 0},
        DateCase{"4-23-93x", dt_check::invalid, 0, 0, 0},
        DateCase{"4x-23y-1993z", dt_check::ok, 4, 23, 1993},  // numbers stop at a non-digit
        DateCase{"a-b-c", dt_check::invalid, 0, 0, 0},
        DateCase{"2-29-1992", dt_check::ok, 2, 29, 1992},
        DateCase{"2-29-2000", dt_check::ok, 2, 29, 2000},
        DateCase{"2-29-1993", dt_check::invalid, 0, 0, 0},
        DateCase{"2-30-1992", dt_check::invalid, 0, 0, 0},
        DateCase{"2-31-93", dt_check::invalid, 0, 0, 0},
        DateCase{"4-31-93", dt_check::invalid, 0, 0, 0},
        DateCase{"4-30-93", dt_check::ok, 4, 30, 1993},
        DateCase{"", dt_check::no_field, 0, 0, 0},
        DateCase{"---", dt_check::no_field, 0, 0, 0},
        DateCase{"/-/", dt_check::no_field, 0, 0, 0}),
    support::case_names([](const DateCase& c) { return c.input; }));

// As with the dates, the numbers count only for ok; a refused row's zeros are never compared,
// although 0:0:0 is itself a good time.
struct TimeCase {
  const char* input;
  dt_check result;
  int hour, minute, second;  // when ok
};

class TimeCheck : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeCheck, Answer) {
  const TimeCase& c = GetParam();
  // Zero would not do as the marker here, because midnight is a valid answer; -1 cannot come from
  // an accepted time.
  sh::dt_time t{-1, -1, -1};
  EXPECT_EQ(sh::check_time(c.input, &t), c.result);
  if (c.result == dt_check::ok) {
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minute, c.minute);
    EXPECT_EQ(t.second, c.second);
  } else {
    EXPECT_EQ(t.hour, -1) << "the value is left alone when refused";
  }
}

// Only ":" splits, so "-1:00:00" keeps its sign and is refused as hour -1, and "14-05-00" is a
// single field. Text without digits reads as 0, which a time accepts ("a:b:c" is midnight) but a
// date does not, since month 0 does not exist. "65536:0:0" guards the width of the number: cut to
// 16 bits it would become hour 0 and pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeCheck,
    testing::Values(TimeCase{"4:23:00", dt_check::ok, 4, 23, 0},
                    TimeCase{"7:5:3", dt_check::ok, 7, 5, 3},
                    TimeCase{"23:59:59", dt_check::ok, 23, 59, 59},
                    TimeCase{"0:0:0", dt_check::ok, 0, 0, 0},
                    TimeCase{"24:00:00", dt_check::invalid, 0, 0, 0},
                    TimeCase{"12:60:00", dt_check::invalid, 0, 0, 0},
                    TimeCase{"12:00:60", dt_check::invalid, 0, 0, 0},
                    TimeCase{"-1:00:00", dt_check::invalid, 0, 0, 0},
                    TimeCase{"14-05-00", dt_check::invalid, 0, 0, 0},  // "-" does not split
                    TimeCase{"12/30/15", dt_check::invalid, 0, 0, 0},
                    TimeCase{"12:30", dt_check::invalid, 0, 0, 0},
                    TimeCase{"a:b:c", dt_check::ok, 0, 0, 0},
                    TimeCase{"12:30:15:99", dt_check::ok, 12, 30, 15},
                    TimeCase{"::12::30::15::", dt_check::ok, 12, 30, 15},
                    TimeCase{" 7: 5: 3", dt_check::ok, 7, 5, 3},
                    TimeCase{"65536:0:0", dt_check::invalid, 0, 0, 0},
                    TimeCase{"", dt_check::no_field, 0, 0, 0},
                    TimeCase{":::", dt_check::no_field, 0, 0, 0}),
    support::case_names([](const TimeCase& c) { return c.input; }));

TEST(SplitFields, EmptyPiecesMakeNoFieldAndBlanksStay) {
  sh::dt_fields f;
  // The leading "/" and the second "-" enclose nothing and add no field, and neither does the
  // trailing "/". That leaves " 4" and "2 3", with their blanks kept for the number reader to deal
  // with.
  EXPECT_EQ(sh::split_fields("/ 4--2 3/", "-/", &f), 2);
  EXPECT_STREQ(f.broken[0], " 4");
  EXPECT_STREQ(f.broken[1], "2 3");
  // A slot past the returned count holds an empty string, so reading it gives no stale text.
  EXPECT_STREQ(f.broken[2], "");
}

TEST(SplitFields, SeparatorsAreOnlyTheGivenOnes) {
  sh::dt_fields f;
  // None of the characters in the text is in the separator list, so the whole text comes back as
  // one field.
  EXPECT_EQ(sh::split_fields("1-2/3", ":", &f), 1);
  EXPECT_STREQ(f.broken[0], "1-2/3");
}

TEST(SplitFields, LongFieldIsCutToNineCharacters) {
  sh::dt_fields f;
  // The characters after the ninth are thrown away up to the next separator; they do not spill
  // into another field, so "45" is still the second one.
  EXPECT_EQ(sh::split_fields("1234567890123-45", "-", &f), 2);
  EXPECT_STREQ(f.broken[0], "123456789");
  EXPECT_STREQ(f.broken[1], "45");
}

TEST(SplitFields, FieldsPastTheTenthAreDropped) {
  sh::dt_fields f;
  // The count stops at 10 although twelve pieces are given, so it can be used as a bound on
  // broken, whose last filled index is 9.
  EXPECT_EQ(sh::split_fields("1-2-3-4-5-6-7-8-9-10-11-12", "-", &f), 10);
  EXPECT_STREQ(f.broken[9], "10");
}

TEST(SplitFields, OnlyTheFirstFortyNineCharactersAreRead) {
  sh::dt_fields f;
  // Character 49 (the 50th) is the "-" that would start a second field.
  std::string s(49, 'x');
  // The x's fill positions 0 to 48, which uses up the 49 characters that are read.
  s += "-5";
  EXPECT_EQ(sh::split_fields(s.c_str(), "-", &f), 1);
  EXPECT_STREQ(f.broken[0], "xxxxxxxxx");
  // Separators count toward the limit too. The dashes take positions 0 to 47, "7" sits at 48 as
  // the last character read, and "-8" lies beyond it.
  std::string t(48, '-');
  t += "7-8";
  EXPECT_EQ(sh::split_fields(t.c_str(), "-", &f), 1);
  EXPECT_STREQ(f.broken[0], "7");
}

TEST(SplitFields, RefillClearsEarlierFields) {
  sh::dt_fields f;
  // The first call leaves text in slots 0 to 3. The second fills only slot 0, so slots 1 and 3
  // come back empty only if every call clears what an earlier one left.
  sh::split_fields("1-2-3-4", "-", &f);
  EXPECT_EQ(sh::split_fields("9", "-", &f), 1);
  EXPECT_STREQ(f.broken[1], "");
  EXPECT_STREQ(f.broken[3], "");
}

// Leading blanks and tabs are skipped and one sign is taken, but a blank after the sign ends the
// number, so "- 1" is 0. 65537 must stay whole: in 16 bits it would turn into 1 and look like a
// valid month. Nine nines is the largest number a field of nine characters can hold.
TEST(FieldNumber, ReadsLikeAtoiWithoutWrap) {
  struct {
    const char* text;
    long value;
  } cases[] = {{"", 0},      {"abc", 0},  {" 7", 7},   {"\t7", 7},   {"3x", 3},
               {"-1", -1},   {"+12", 12}, {"- 1", 0},  {"65537", 65537}, {"999999999", 999999999},
               {"007", 7}};
  for (const auto& c : cases) EXPECT_EQ(sh::field_number(c.text), c.value) << c.text;
}

// 1900 divides by 100 but not by 400 and has 28 days in February; 2000 divides by 400 and has 29.
// The year is not limited here to the range that check_date accepts.
TEST(Calendar, MonthLengths) {
  EXPECT_EQ(sh::days_in_month(1993, 2), 28);
  EXPECT_EQ(sh::days_in_month(1992, 2), 29);
  EXPECT_EQ(sh::days_in_month(1900, 2), 28);
  EXPECT_EQ(sh::days_in_month(2000, 2), 29);
  EXPECT_EQ(sh::days_in_month(1993, 4), 30);
  EXPECT_EQ(sh::days_in_month(1993, 12), 31);
  // A month outside 1 to 12 has length 0, so a day of 1 or more is already past its end.
  EXPECT_EQ(sh::days_in_month(1993, 0), 0);
  EXPECT_EQ(sh::days_in_month(1993, 13), 0);
}

}  // namespace
