// date and time: show the DOS clock's value, take a new one from the first argument word or
// from an answer at the prompt, and ask again after a refused value.
#include <cstring>

#include "shell/datetime_parse.h"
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

// Sets the DOS date from a good answer and says so; the check's result either way.
dt_check set_date(const char* input) {
  dt_date d{};
  const dt_check r = check_date(input, &d);
  if (r != dt_check::ok) return r;
  dos::date sh_date{};
  sh_date.da_year = d.year;
  sh_date.da_day = static_cast<char>(d.day);
  sh_date.da_mon = static_cast<char>(d.month);
  dos::setdate(&sh_date);
  printf("Date set to %02d/%02d/%04d\n", d.month, d.day, d.year);
  return r;
}

dt_check set_time(const char* input) {
  dt_time t{};
  const dt_check r = check_time(input, &t);
  if (r != dt_check::ok) return r;
  dos::time sh_time{};
  sh_time.ti_hour = static_cast<unsigned char>(t.hour);
  sh_time.ti_min = static_cast<unsigned char>(t.minute);
  sh_time.ti_sec = static_cast<unsigned char>(t.second);
  sh_time.ti_hund = 0;
  dos::settime(&sh_time);
  printf("Time set to %02d:%02d:%02d\n", t.hour, t.minute, t.second);
  return r;
}

// The loop of both commands: the value comes from the first argument word, else from an answer
// at the prompt; a refused value is named ("Invalid date - ...") and asked for again. An empty
// answer (no field) or end of input leaves the clock as it is.
int ask_until_set(void (*show_prompt)(), const char* what, dt_check (*set)(const char*)) {
  char input[DT_INPUT_SIZE] = "";
  bool have = take_argument(input);
  for (;;) {
    if (!have) {
      show_prompt();
      if (!read_answer(input)) return 0;
    }
    have = false;
    if (set(input) != dt_check::invalid) return 0;
    printf("Invalid %s - %s\n", what, input);
  }
}

}  // namespace

int do_date() { return ask_until_set(show_date_prompt, "date", set_date); }

int do_time() { return ask_until_set(show_time_prompt, "time", set_time); }

}  // namespace sh
