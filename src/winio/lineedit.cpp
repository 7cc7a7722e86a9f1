// gets, the line editor: typing, backspace and escape with their echo, the line template (F1
// copies the next character of the previous line, F3 the rest of it), the recall of earlier
// lines (F8), the history window key (F7), and the break, which drops the line.
#include <algorithm>
#include <cstring>
#include <string>

#include "winio/lineedit.h"
#include "winio/line_text.h"
#include "winio/state.h"

namespace winio {

namespace {

constexpr LineInput*& g_line = g_winio.s.line;
constexpr bool& g_overflowed = g_winio.s.line_overflowed;
constexpr HISTORY_FUNC& g_histfn = g_winio.s.histfn;

void echo_bytes(const char* p, size_t n) {
  if (whwndCurr != nullptr && whwndCurr->tEcho && n > 0) addchars(p, static_cast<uint32_t>(n));
}

void echo(char c) { echo_bytes(&c, 1); }

// The last line gets returned, and the code points typed for its bytes (0: the byte itself).
constexpr std::string& g_last = g_winio.s.last_line;
constexpr std::u32string& g_last_typed = g_winio.s.last_typed;

// Stores up to len characters of s after the typed ones and echoes what was stored; a full
// line takes no more, with a beep. typed, when given, holds what was typed for each of them.
void append(LineInput& l, const char* s, size_t len, const char32_t* typed = nullptr) {
  int start = l.n;
  size_t k = 0;
  while (k < len && l.n < l.size - 1) {
    l.typed[static_cast<size_t>(l.n)] = typed != nullptr ? typed[k] : 0;
    l.buf[l.n++] = s[k++];
  }
  if (k < len) {
    l.overflowed = true;
    win::MessageBeep(0);
  }
  echo_bytes(l.buf + start, static_cast<size_t>(l.n - start));
}

// Replaces the typed text with s: the escape's echo erases it back to the start-of-input mark.
void replace(LineInput& l, const char* s, const std::u32string& typed) {
  size_t len = std::strlen(s);
  if (len > static_cast<size_t>(l.size - 1)) len = static_cast<size_t>(l.size - 1);
  std::memcpy(l.buf, s, len);
  for (size_t i = 0; i < len; ++i) l.typed[i] = i < typed.size() ? typed[i] : 0;
  l.n = static_cast<int>(len);
  std::string shown = "\x1b";
  shown.append(s, len);
  echo_bytes(shown.data(), shown.size());
}

// The previous line: the newest of the history.
const char* template_line() {
  int count = winio_histcount();
  return count > 0 ? winio_histline(count - 1) : "";
}

void recall(LineInput& l) {
  int count = winio_histcount();
  if (!l.recalling) {
    l.prefix.assign(l.buf, static_cast<size_t>(l.n));
    l.recall = count;
  }
  for (int step = 1; step <= count; ++step) {
    int i = ((l.recall - step) % count + count) % count;  // past the oldest, the newest again
    const char* h = winio_histline(i);
    if (std::strncmp(h, l.prefix.data(), l.prefix.size()) != 0) continue;
    l.recall = i;
    l.recalling = true;
    replace(l, h, history_typed(i));
    return;
  }
  win::MessageBeep(0);  // no earlier line begins with what is typed
}

// Registers a line as the one being read for the lifetime of a gets.
class Reading {
 public:
  explicit Reading(LineInput* l) : outer_(g_line) { g_line = l; }
  ~Reading() { g_line = outer_; }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

 private:
  LineInput* outer_;
};

}  // namespace

bool line_key(HWND hwnd, WPARAM vk) {
  LineInput* l = g_line;
  if (l == nullptr || l->hwnd != hwnd || hCurrWnd != hwnd) return false;
  const char* t = template_line();
  size_t len = std::strlen(t);
  size_t at = static_cast<size_t>(l->n);
  const std::u32string& typed = history_typed(winio_histcount() - 1);
  const char32_t* typed_at = typed.size() == len ? typed.data() + at : nullptr;
  switch (vk) {
    case win::VK_F1:
      l->recalling = false;
      if (at < len) append(*l, t + at, 1, typed_at);
      return true;
    case win::VK_F1 + 2:  // F3
      l->recalling = false;
      if (at < len) append(*l, t + at, len - at, typed_at);
      return true;
    case win::VK_F1 + 6:  // F7
      if (g_histfn != nullptr) g_histfn(hwnd);
      return true;
    case win::VK_F1 + 7:  // F8
      recall(*l);
      return true;
    default:
      return false;
  }
}

char* gets(char* buf) { return gets(buf, 2048); }

char* gets(char* buf, int size) {
  if (no_current_window() || size < 1) return nullptr;
  LineInput line;
  line.hwnd = hCurrWnd;
  line.buf = buf;
  line.size = size;
  line.typed.assign(static_cast<size_t>(size), 0);
  Reading reading(&line);
  g_last.clear();
  g_last_typed.clear();
  g_overflowed = false;
  whwndCurr->fpSOI = whwndCurr->fpCurr;
  history_open();
  std::string ahead;
  if (hCurrWnd == hMaster && typeahead_next(&ahead)) {
    std::string bytes;
    std::u32string typed;
    utf8_to_line(ahead, &bytes, &typed);
    append(line, bytes.data(), bytes.size(), typed.data());
    buf[line.n] = 0;
    // A program started by the line gets it in UTF-8 as written.
    g_last.assign(buf, static_cast<size_t>(line.n));
    g_last_typed.assign(line.typed.data(), static_cast<size_t>(line.n));
    echo('\n');
    g_overflowed = line.overflowed;
    if (whwndCurr != nullptr) whwndCurr->fpSOI = 0;
    return buf;
  }
  for (;;) {
    char32_t typed = 0;
    int c = ch_input(&typed);
    if (c == -1) {
      // End of input. The line is still terminated, so the buffer never holds the remains of
      // an earlier line behind the new characters.
      buf[line.n] = 0;
      if (whwndCurr != nullptr) whwndCurr->fpSOI = 0;
      return nullptr;
    }
    if (c == 3) {
      // The break drops the line: an empty line, and the next prompt on a line of its own.
      break_reset();
      buf[0] = 0;
      echo_bytes("^C\n", 3);
      if (whwndCurr != nullptr) whwndCurr->fpSOI = 0;
      return buf;
    }
    line.recalling = false;
    if (c == 10 || c == 0) {
      buf[line.n] = 0;
      echo(static_cast<char>(c));
      break;
    }
    if (c == 8) {
      if (line.n > 0) --line.n;
      echo(static_cast<char>(c));
    } else if (c == 27) {
      line.n = 0;
      echo(static_cast<char>(c));
    } else if (line.n < size - 1) {
      char ch = static_cast<char>(c);
      append(line, &ch, 1, &typed);
    } else {
      // The line is full: the character is neither stored nor shown, so screen and line
      // stay in step.
      line.overflowed = true;
      win::MessageBeep(0);
    }
  }
  g_overflowed = line.overflowed;
  g_last.assign(buf, static_cast<size_t>(line.n));
  g_last_typed.assign(line.typed.data(), static_cast<size_t>(line.n));
  if (!line.overflowed) history_add(buf, line.typed.data());
  if (whwndCurr != nullptr) whwndCurr->fpSOI = 0;
  return buf;
}

bool gets_overflowed() { return g_overflowed; }

HISTORY_FUNC winio_sethistfn(HISTORY_FUNC fn) {
  HISTORY_FUNC old = g_histfn;
  g_histfn = fn;
  return old;
}

void winio_enterline(HWND hwnd, const char* line) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr) return;
  // A line of the history comes back as it was typed.
  std::u32string typed;
  for (int i = winio_histcount() - 1; i >= 0; --i)
    if (std::strcmp(winio_histline(i), line) == 0) {
      typed = history_typed(i);
      break;
    }
  LineInput* l = g_line;
  if (l != nullptr && l->hwnd == hwnd && hCurrWnd == hwnd) {
    l->recalling = false;
    replace(*l, line, typed);
  } else {
    // Not reading now: typed ahead, as far as the queue holds it.
    kb_put(wd, 27);
    for (size_t i = 0; line[i] != 0; ++i)
      kb_put(wd, static_cast<uint8_t>(line[i]), i < typed.size() ? typed[i] : 0);
  }
  kb_put(wd, 13);
}

int winio_lineutf8(const char* line, int from, char* out, int size) {
  if (line == nullptr || out == nullptr || size < 1) return -1;
  const size_t len = std::strlen(line);
  const size_t start = from < 0 ? 0 : std::min(len, static_cast<size_t>(from));
  const bool typed_here = g_last == line;
  const std::string u = line_to_utf8(line + start, len - start, typed_here ? g_last_typed.data() + start : nullptr);
  if (u.size() >= static_cast<size_t>(size)) return -1;
  std::memcpy(out, u.data(), u.size() + 1);
  return static_cast<int>(u.size());
}

}  // namespace winio
