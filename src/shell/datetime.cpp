// date and time: show the DOS clock's value, take a new one from the first argument word or
// from an answer at the prompt, and ask again after a refused value.
#include <cstring>

#include "shell/datetime_parse.h"
#include "shell/helpid.h"
#include "shell/sh.h"

namespace sh {

namespace {

const char MONTH[13][20] = {"",     "January", "February",  "March",   "April",
                            "May",  "June",    "July",      "August",  "September",
                            "October", "November", "December"};
const char DAY[7][20] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                         "Thursday", "Friday", "Saturday"};

// The first argument word, cut to the input buffer; false when there is none.
bool take_argument(char (&input)[DT_INPUT_SIZE]) {
  if (arg_num < 1 || arg[0][0] == '\0') return false;
  const size_t n = strnlen(arg[0], sizeof input - 1);
  std::memcpy(input, arg[0], n);
  input[n] = '\0';
  return true;
}

// Reads one answer into input, cut to its size. False at end of input (Ctrl+Z): the line that
// was being typed is ended so that the next prompt starts on a line of its own.
bool read_answer(char (&input)[DT_INPUT_SIZE]) {
  if (gets(input, static_cast<int>(sizeof input)) == nullptr) {
    printf("\n");
    return false;
  }
  return true;
}

void show_date_prompt() {
  dos::dosdate_t sh_date2{};
  dos::_dos_getdate(&sh_date2);
  const char* day = sh_date2.dayofweek < 7 ? DAY[sh_date2.dayofweek] : "";
  const char* month = sh_date2.month <= 12 ? MONTH[sh_date2.month] : "";
  printf("%s %s %d, %d\n", day, month, sh_date2.day, sh_date2.year);
  printf("Enter Date(mm-dd-yy): ");
}

void show_time_prompt() {
  dos::dostime_t sh_time2{};
  dos::_dos_gettime(&sh_time2);
  printf("%02d:%02d:%02d\n", sh_time2.hour, sh_time2.minute, sh_time2.second);
  printf("Enter Time(hh-mm-ss): ");
}

}  // namespace

int do_date() {
  if (asks_help()) {
    help(HELP_DATE);
    return 0;
  }
  char input[DT_INPUT_SIZE] = "";
  bool have = take_argument(input);
  for (;;) {
    if (!have) {
      show_date_prompt();
      if (!read_answer(input)) return 0;
    }
    have = false;
    dt_date d{};
    dt_check r = check_date(input, &d);
    if (r == dt_check::no_field) return 0;
    if (r == dt_check::invalid) {
      printf("Invalid date - %s\n", input);
      continue;
    }
    dos::date sh_date{};
    sh_date.da_year = d.year;
    sh_date.da_day = static_cast<char>(d.day);
    sh_date.da_mon = static_cast<char>(d.month);
    dos::setdate(&sh_date);
    printf("Date set to %02d/%02d/%04d\n", d.month, d.day, d.year);
    return 0;
  }
}

int do_time() {
  if (asks_help()) {
    help(HELP_TIME);
    return 0;
  }
  char input[DT_INPUT_SIZE] = "";
  bool have = take_argument(input);
  for (;;) {
    if (!have) {
      show_time_prompt();
      if (!read_answer(input)) return 0;
    }
    have = false;
    dt_time t{};
    dt_check r = check_time(input, &t);
    if (r == dt_check::no_field) return 0;
    if (r == dt_check::invalid) {
      printf("Invalid time - %s\n", input);
      continue;
    }
    dos::time sh_time{};
    sh_time.ti_hour = static_cast<unsigned char>(t.hour);
    sh_time.ti_min = static_cast<unsigned char>(t.minute);
    sh_time.ti_sec = static_cast<unsigned char>(t.second);
    sh_time.ti_hund = 0;
    dos::settime(&sh_time);
    printf("Time set to %02d:%02d:%02d\n", t.hour, t.minute, t.second);
    return 0;
  }
}

}  // namespace sh
