// Running one split line: the "/>n" redirection to a clip window, the built-in command, or else
// the program launch in three attempts (the line as typed, the word with ".com", with ".bat").
#include <cstdio>
#include <cstring>

#include "shell/helpid.h"
#include "shell/sh.h"

namespace sh {

namespace {

bool started(win::UINT result) { return result >= 32; }

// Makes slot num's window ready to receive the command's output: raised when it exists, made
// otherwise. head/head_len is the line up to the end of the command word, for a new title.
// False, with the reason printed, when there is no window to write to.
bool open_clip(int num, const char* head, int head_len) {
  CLIP& slot = clip[num];
  if (clip_open(num)) {
    win::BringWindowToTop(slot.clip_hwnd);
    if (win::IsIconic(slot.clip_hwnd)) win::ShowWindow(slot.clip_hwnd, win::SW_RESTORE);
    return true;
  }
  char title_text[CLIP_TITLE_SIZE];
  const int n = std::snprintf(title_text, sizeof title_text, "Tarnbeck Clipboard %d (%.*s)", num,
                              head_len, head);
  if (n < 0 || n >= CLIP_TITLE_SIZE) {
    printf("Clip window title too long.\n");
    return false;
  }
  std::memcpy(slot.title, title_text, static_cast<size_t>(n) + 1);
  slot.clip_hwnd = winio::winio_window(slot.title, 0, winio::WINIO_FLAG_MENU);
  if (slot.clip_hwnd == 0) {
    printf("\n Cannot create clip window\n");
    return false;
  }
  winio::winio_setlinefn(slot.clip_hwnd, clipfunc[num]);
  return true;
}

// A program's line is in UTF-8, with what was typed beyond the code page.
constexpr int UTF8_LINE_SIZE = 4 * LINE_SIZE;

// The first launch attempt: the line as typed.
win::UINT launch_typed() {
  char line[UTF8_LINE_SIZE];
  if (winio::winio_lineutf8(orig, 0, line, sizeof line) < 0) return win::WinExec(orig, win::SW_SHOWNORMAL);
  return win::WinExecUTF8(line, win::SW_SHOWNORMAL);
}

// The second and third launch attempts: the command word with extension ext, followed by one
// blank and the rest of the line (from byte rest of orig on) when there is one.
win::UINT launch_with(const char* drive, const char* dir, const char* name, const char* ext,
                      int rest) {
  char path[dos::MAXPATH];
  dos::fnmerge(path, drive, dir, name, ext);
  char path_utf8[4 * dos::MAXPATH];
  char rest_utf8[UTF8_LINE_SIZE];
  if (winio::winio_lineutf8(path, 0, path_utf8, sizeof path_utf8) < 0 ||
      winio::winio_lineutf8(orig, rest, rest_utf8, sizeof rest_utf8) < 0)
    return win::WinExec(path, win::SW_SHOWNORMAL);
  char line[sizeof path_utf8 + 1 + sizeof rest_utf8];
  if (rest_utf8[0] != '\0')
    std::snprintf(line, sizeof line, "%s %s", path_utf8, rest_utf8);
  else
    std::snprintf(line, sizeof line, "%s", path_utf8);
  return win::WinExecUTF8(line, win::SW_SHOWNORMAL);
}

}  // namespace

int find_redirection(int* num) {
  *num = -1;
  for (int i = 0; i < arg_num && i < MAX_WORDS; ++i) {
    if (arg[i][0] == '/' && arg[i][1] == '>') {
      if (arg[i][2] >= '0' && arg[i][2] <= '9') *num = arg[i][2] - '0';
      return i;
    }
  }
  return -1;
}

int do_command() {
  const LineParts parts = line_parts(orig);
  char word[250];
  std::snprintf(word, sizeof word, "%.*s", parts.word_len, parts.word);

  bool switched = false;
  HWND hSave = 0;
  int num = -1;
  const int index = find_redirection(&num);
  if (index >= 0) {
    if (num < 0) {
      help(HELP_CLIP);
      return 0;
    }
    const int head_len = static_cast<int>(parts.word - orig) + parts.word_len;
    if (!open_clip(num, orig, head_len)) return 0;
    arg[index][0] = '\0';
    arg_num = static_cast<int16_t>(index);
    const HWND window = clip[num].clip_hwnd;
    hSave = winio::winio_current();
    hwnd_sh = window;
    winio::winio_setcurrent(window);
    winio::winio_clear(window);
    switched = true;
  }

  int ret = do_builtin(word);
  if (!builtin_ran()) {
    ret = -1;
    const HWND active_before = win::GetActiveWindow();
    bool launched = started(launch_typed());
    if (!launched) {
      char drive[dos::MAXDRIVE], dir[dos::MAXDIR], name[dos::MAXFILE], ext[dos::MAXEXT];
      const int flags = dos::fnsplit(word, drive, dir, name, ext);
      // A word with an extension of its own is not retried with another; a word without a
      // name (a line of blanks, "sub\\") would only name ".com" or ".bat", no DOS file.
      if ((flags & dos::EXTENSION) == 0 && (flags & dos::FILENAME) != 0) {
        const int rest = static_cast<int>(parts.rest - orig);
        launched = started(launch_with(drive, dir, name, ".com", rest)) ||
                   started(launch_with(drive, dir, name, ".bat", rest));
      }
    }
    if (!launched) {
      printf("Unknown command or file not found.\n");
      ret = 0;
    } else if (win::GetActiveWindow() != active_before) {
      // The program's window that opened keeps the keyboard, as a started program should.
      keep_keyboard();
    }
  }

  if (switched) {
    // When the window to go back to is gone (exit closed it), the shell stays in the clip
    // window, which becomes its output window too, so hwnd_sh and the current window agree.
    if (win::IsWindow(hSave)) {
      winio::winio_setcurrent(hSave);
      hwnd_sh = hSave;
    } else {
      hwnd_sh = winio::winio_current();
    }
  }
  return ret;
}

}  // namespace sh
