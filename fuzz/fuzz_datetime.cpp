// Random answers into the date and time parsing: no crash, nothing read or written past a
// buffer, and every accepted value inside its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/datetime_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The answer as gets leaves it: NUL-terminated, possibly longer than the input buffer and
  // holding any byte.
  std::vector<char> input(data, data + size);
  input.push_back('\0');

  sh::dt_fields f;
  int n = sh::split_fields(input.data(), "-/", &f);
  if (n < 0 || n > sh::DT_MAX_FIELDS) std::abort();
  for (int i = 0; i < n; ++i) {
    size_t len = strnlen(f.broken[i], sizeof f.broken[i]);
    if (len == 0 || len >= sizeof f.broken[i]) std::abort();
  }

  sh::dt_date d{};
  if (sh::check_date(input.data(), &d) == sh::dt_check::ok) {
    if (d.month < 1 || d.month > 12 || d.year < sh::DT_FIRST_YEAR || d.year > sh::DT_LAST_YEAR || d.day < 1 ||
        d.day > sh::days_in_month(d.year, d.month)) {
      std::abort();
    }
  }
  sh::dt_time t{};
  if (sh::check_time(input.data(), &t) == sh::dt_check::ok) {
    if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 ||
        t.second > 59) {
      std::abort();
    }
  }
  return 0;
}
