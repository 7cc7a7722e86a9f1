/*
 * Turns a typed date or time into checked numbers. The text is cut into fields, each field is read
 * as a number, and the ranges are tested; the caller's struct is written only once every test has
 * passed. An input without any field gets its own result, apart from a refused value. Nothing is
 * kept between calls.
 */
#include "shell/datetime_parse.h"

#include <cstring>

namespace sh {

// Separators in a row or at either end make no empty fields: "--1-2" gives "1" and "2". Characters
// past a field's size and fields past DT_MAX_FIELDS are dropped.
int split_fields(const char* input, const char* separators, dt_fields* out) {
  for (auto& field : out->broken) field[0] = '\0';
  out->num_broken = 0;
  int beg = 0;
  int i = 0;
  int cur = 0;
  // A field is ended when a separator or the end follows at least one character of it.
  auto end_field = [&] {
    if (cur > beg && out->num_broken < DT_MAX_FIELDS) {
      out->broken[out->num_broken][i] = '\0';
      ++out->num_broken;
    }
  };
  for (; cur < DT_INPUT_SIZE - 1 && input[cur] != '\0'; ++cur) {
    if (std::strchr(separators, input[cur]) != nullptr) {
      end_field();
      beg = cur + 1;
      i = 0;
    } else if (out->num_broken < DT_MAX_FIELDS && i < DT_FIELD_SIZE - 1) {
      out->broken[out->num_broken][i++] = input[cur];
    }
  }
  end_field();
  return out->num_broken;
}

// Reading stops at the first non-digit, so "12ab" gives 12 and text without leading digits gives
// 0.
long field_number(const char* field) {
  while (*field == ' ' || *field == '\t') ++field;
  bool negative = false;
  if (*field == '+' || *field == '-') negative = *field++ == '-';
  long value = 0;
  // At most DT_FIELD_SIZE - 1 digits are read: no overflow even for a longer text.
  for (int n = 0; n < DT_FIELD_SIZE - 1 && *field >= '0' && *field <= '9'; ++n, ++field) {
    value = value * 10 + (*field - '0');
  }
  return negative ? -value : value;
}

// 1900 is no leap year, 2000 is one.
bool is_leap_year(long year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(long year, long month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && is_leap_year(year)) return 29;
  return kDays[month - 1];
}

dt_check check_date(const char* input, dt_date* out) {
  dt_fields f;
  int n = split_fields(input, "-/", &f);
  if (n == 0) return dt_check::no_field;
  if (n < 3) return dt_check::invalid;
  long month = field_number(f.broken[0]);
  long day = field_number(f.broken[1]);
  long year = field_number(f.broken[2]);
  // The text's length decides, not its value: "95" becomes 1995, "095" stays 95.
  if (std::strlen(f.broken[2]) == 2) year += 1900;  // "19" put in front of two characters
  if (month < 1 || month > 12 || year < DT_FIRST_YEAR || year > DT_LAST_YEAR || day < 1 ||
      day > 31) {
    return dt_check::invalid;
  }
  // The month is already in range here, so the table gives a real length: 02-29-95 is refused,
  // 02-29-96 passes.
  if (day > days_in_month(year, month)) return dt_check::invalid;
  *out = {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
  return dt_check::ok;
}

dt_check check_time(const char* input, dt_time* out) {
  dt_fields f;
  int n = split_fields(input, ":", &f);
  if (n == 0) return dt_check::no_field;
  if (n < 3) return dt_check::invalid;
  long hour = field_number(f.broken[0]);
  long minute = field_number(f.broken[1]);
  long second = field_number(f.broken[2]);
  // A minus sign is no separator here, so "-1:10:20" arrives as hour -1.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return dt_check::invalid;
  }
  *out = {static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second)};
  return dt_check::ok;
}

}  // namespace sh
