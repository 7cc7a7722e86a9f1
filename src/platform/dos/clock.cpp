// The DOS clock: the host's local time plus an offset that setdate and settime change. The
// host clock is never set; nothing is kept between runs. A date or time DOS would refuse
// (31 February, hour 24) changes nothing, as DOS functions 2Bh and 2Dh do.
#include <sys/time.h>
#include <time.h>

#include "platform/dos/dos.h"
#include "platform/dos/state.h"

namespace dos {
namespace {

long long& offset_us() { return detail::dos_state().clock_offset_us; }

long long host_now_us() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec * 1'000'000LL + ts.tv_nsec / 1000;
}

// The DOS clock now, as local broken-down time and microseconds.
void dos_now(struct tm* tm, long long* us) {
  long long now = host_now_us() + offset_us();
  time_t secs = static_cast<time_t>(now / 1'000'000);
  *us = now % 1'000'000;
  if (*us < 0) {
    *us += 1'000'000;
    --secs;
  }
  localtime_r(&secs, tm);
}

void set_to(struct tm tm, long long us) {
  tm.tm_isdst = -1;
  time_t t = mktime(&tm);
  if (t == static_cast<time_t>(-1)) return;
  offset_us() = t * 1'000'000LL + us - host_now_us();
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

void _dos_getdate(dosdate_t* d) {
  struct tm tm;
  long long us;
  dos_now(&tm, &us);
  d->day = static_cast<uint8_t>(tm.tm_mday);
  d->month = static_cast<uint8_t>(tm.tm_mon + 1);
  d->year = static_cast<uint16_t>(tm.tm_year + 1900);
  d->dayofweek = static_cast<uint8_t>(tm.tm_wday);
}

void setdate(const date* d) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int y = d->da_year, m = static_cast<unsigned char>(d->da_mon), day = static_cast<unsigned char>(d->da_day);
  if (y < 1980 || y > 2099 || m < 1 || m > 12 || day < 1) return;
  if (day > days[m - 1] + (m == 2 && leap(y))) return;
  struct tm tm;
  long long us;
  dos_now(&tm, &us);
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = day;
  set_to(tm, us);
}

void _dos_gettime(dostime_t* t) {
  struct tm tm;
  long long us;
  dos_now(&tm, &us);
  t->hour = static_cast<uint8_t>(tm.tm_hour);
  t->minute = static_cast<uint8_t>(tm.tm_min);
  t->second = static_cast<uint8_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
  t->hsecond = static_cast<uint8_t>(us / 10000);
}

void settime(const time* t) {
  if (t->ti_hour > 23 || t->ti_min > 59 || t->ti_sec > 59 || t->ti_hund > 99) return;
  struct tm tm;
  long long us;
  dos_now(&tm, &us);
  tm.tm_hour = t->ti_hour;
  tm.tm_min = t->ti_min;
  tm.tm_sec = t->ti_sec;
  set_to(tm, t->ti_hund * 10000LL);
}

}  // namespace dos
