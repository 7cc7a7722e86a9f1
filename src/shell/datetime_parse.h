// The answer parsing of date and time, without any window or clock: splitting an answer into
// fields and checking the fields as a date or a time. Pure functions, so they can be tested
// and fuzzed on their own.
#pragma once

namespace sh {

constexpr int DT_INPUT_SIZE = 50;  // 49 characters and a NUL
constexpr int DT_FIELD_SIZE = 10;  // 9 characters and a NUL
constexpr int DT_MAX_FIELDS = 10;
// The years the DOS date service keeps; a two-character year gets "19" in front, so only 80 to
// 99 of those name one.
constexpr int DT_FIRST_YEAR = 1980;
constexpr int DT_LAST_YEAR = 2099;

struct dt_fields {
  char broken[DT_MAX_FIELDS][DT_FIELD_SIZE];
  int num_broken;
};

// Splits input at any character of separators. Empty pieces make no field; a field keeps every
// other character, blanks included. Only the first DT_INPUT_SIZE - 1 characters of input are
// read; a longer field keeps its first DT_FIELD_SIZE - 1 characters and fields past the
// DT_MAX_FIELDS-th are dropped, so nothing is written past out. Returns out->num_broken.
int split_fields(const char* input, const char* separators, dt_fields* out);

// The number at the start of a field the way atoi reads it (leading blanks and tabs, an
// optional sign, decimal digits up to the first other character; 0 without digits), but with
// no 16-bit wrap: a field of up to 9 characters always fits, so 65537 stays 65537.
long field_number(const char* field);

bool is_leap_year(long year);
// 0 for a month outside 1 to 12.
int days_in_month(long year, long month);

enum class dt_check {
  no_field,  // empty answer or only separators: leave the value as it is
  invalid,   // fewer than three fields, a number out of range, or a day the month lacks
  ok,
};

struct dt_date {
  int year;
  int month;
  int day;
};

struct dt_time {
  int hour;
  int minute;
  int second;
};

// Date answer: fields at "-" and "/", month-day-year; a two-character year gets "19" in front;
// valid for months 1 to 12, years DT_FIRST_YEAR to DT_LAST_YEAR and a day that exists in that
// month. Fields after the third are ignored. *out is set only for ok.
dt_check check_date(const char* input, dt_date* out);

// Time answer: fields at ":" only, hour:minute:second; valid for 0-23, 0-59, 0-59. Fields after
// the third are ignored. *out is set only for ok.
dt_check check_time(const char* input, dt_time* out);

}  // namespace sh
