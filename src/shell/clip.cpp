// The ten clip windows and the commands that manage the shell's windows: listclip, switch,
// close, cls and exit.
#include <cstring>

#include "shell/helpid.h"
#include "shell/sh.h"

namespace sh {

namespace {

// Whether the digits of s, read as atoi reads them, stand for a value beyond the 16-bit
// range, whose low bits alone could name a slot the user did not ask for.
bool beyond_int16(const char* s) {
  while (*s == ' ') ++s;
  if (*s == '+' || *s == '-') ++s;
  while (*s == '0') ++s;
  long value = 0;
  for (int digits = 0; *s >= '0' && *s <= '9'; ++s) {
    if (++digits > 6) return true;
    value = value * 10 + (*s - '0');
  }
  return value > 32768;
}

// Slot number from the first word; prints the message and shows the topic when it is not a
// slot. The message has no line end: the next prompt follows it on the same line.
bool slot_number(int topic, int* n) {
  *n = atoi(arg[0]);
  if (*n < 0 || *n > 9 || beyond_int16(arg[0])) {
    printf("Invalid parameter - %s", arg[0]);
    help(topic);
    return false;
  }
  return true;
}

}  // namespace

bool clip_open(int n) {
  return n >= 0 && n <= 9 && clip[n].clip_hwnd != 0 && win::IsWindow(clip[n].clip_hwnd);
}

int do_listclip() {
  printf("\t\t\tClipboard list\n\n");
  for (int n = 0; n < 10; ++n)
    if (clip_open(n)) printf("%s\n", clip[n].title);
  return 0;
}

int do_switch() {
  int n;
  if (!slot_number(HELP_SWITCH, &n)) return 0;
  if (clip_open(n)) bring_forward(clip[n].clip_hwnd);
  return 0;
}

int do_close() {
  for (int i = 0; i < arg_num && i < MAX_WORDS; ++i) {
    dos::strupr(arg[i]);
    if (std::strcmp(arg[i], "/ALL") == 0) {
      for (int n = 0; n < 10; ++n)
        if (clip_open(n)) winio::winio_close(clip[n].clip_hwnd);
      break;
    }
  }
  int n;
  if (!slot_number(HELP_CLOSE, &n)) return 0;
  if (clip_open(n)) winio::winio_close(clip[n].clip_hwnd);
  return 0;
}

int do_cls() {
  winio::winio_clear(hwnd_sh);
  return 0;
}

int do_exit() {
  winio::winio_closeall();
  return 0;
}

}  // namespace sh
