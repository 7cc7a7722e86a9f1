// Random output bytes, typed keys (backspace, escape, Enter, Ctrl+Z, NUL, Ctrl+C included, and
// the template and recall keys F1, F3 and F8 while a line is read), view moves and size changes
// on a console window with a small buffer; every invariant of the text buffer and of the line
// read must hold after each step.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/desktop.h"
#include "platform/win.h"
#include "winio/state.h"
#include "winio/winio.h"
#include "winio/wnddata.h"

namespace {

win::HWND g_hwnd = 0;
bool g_reading = false;
// Keys given one at a time while a line is read: a character, or 0x100 + a key code.
std::deque<int> g_keys;

void must(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

void check() {
  winio::WINIO_HWND wd = winio::wnddata(g_hwnd);
  must(wd != nullptr, "window lost");
  const char* why = winio::check_invariants(wd);
  if (*why != 0) must(false, why);
}

void setup() {
  platform::desktop_start_headless();
  // A read takes its keys one at a time, and an Enter when they run out; other waits get a
  // null message.
  platform::set_idle_hook([] {
    if (g_reading && !g_keys.empty()) {
      int k = g_keys.front();
      g_keys.pop_front();
      if (k >= 0x100)
        win::SendMessage(g_hwnd, win::WM_KEYDOWN, static_cast<win::WPARAM>(k - 0x100), 0);
      else
        win::SendMessage(g_hwnd, win::WM_CHAR, static_cast<win::WPARAM>(k), 0);
    } else if (g_reading && winio::whwndCurr != nullptr) {
      winio::kb_put(winio::whwndCurr, '\n');
    }
    win::PostMessage(0, win::WM_NULL, 0, 0);
    return true;
  });
  std::snprintf(winio::__szModule.data(), winio::__szModule.size(), "FUZZ");
  if (!winio::winio_init()) std::abort();
  g_hwnd = winio::winio_window("fuzz", 4096, winio::WINIO_FLAG_MENU);
  if (g_hwnd == 0) std::abort();
  winio::winio_setcurrent(g_hwnd);
  // The window goes before the library's exit handler runs, so that handler does not wait.
  std::atexit([] {
    platform::set_idle_hook(nullptr);
    winio::fresh_state();
  });
}

uint8_t key_of(uint8_t b) {
  static const uint8_t edit_keys[] = {8, 27, 13, 10, 26, 0, 9, 7, 255, 1, 3};
  return b < 40 ? edit_keys[b % sizeof edit_keys] : b;
}

int line_key_of(uint8_t b) {
  static const int fkeys[] = {win::VK_F1, win::VK_F1 + 2, win::VK_F1 + 7};
  return b >= 40 && b < 46 ? 0x100 + fkeys[b % 3] : key_of(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    setup();
    ready = true;
  }
  winio::winio_setbufsize(g_hwnd, 4096, 1);
  winio::winio_setpaint(g_hwnd, 0);
  winio::winio_setecho(g_hwnd, 1);
  size_t i = 0;
  while (i + 2 <= size) {
    uint8_t op = data[i] % 8;
    size_t n = data[i + 1];
    i += 2;
    n = std::min(n * (op == 0 ? 32 : 1), size - i);
    const uint8_t* arg = data + i;
    i += n;
    switch (op) {
      case 0:
      case 1:
        winio::addchars(reinterpret_cast<const char*>(arg), static_cast<uint32_t>(n));
        break;
      case 2:
      case 3: {
        // Case 2 types ahead of the read, case 3 while it reads.
        g_keys.clear();
        for (size_t k = 0; k < n; ++k) {
          if (op == 2)
            win::SendMessage(g_hwnd, win::WM_CHAR, key_of(arg[k]), 0);
          else
            g_keys.push_back(line_key_of(arg[k]));
        }
        int cap = 1 + (n > 0 ? arg[0] % 64 : 0);
        std::vector<char> buf(static_cast<size_t>(cap));
        g_reading = true;
        char* r = winio::gets(buf.data(), cap);
        g_reading = false;
        must(std::memchr(buf.data(), 0, buf.size()) != nullptr, "line read is not terminated");
        must(r == nullptr || r == buf.data(), "gets result");
        must(std::strlen(buf.data()) < buf.size(), "line read past its buffer");
        winio::winio_break();  // a break left by a read that ended first
        break;
      }
      case 4:
        win::SendMessage(g_hwnd, win::WM_VSCROLL, n % 9, n);
        win::SendMessage(g_hwnd, win::WM_HSCROLL, (n / 9) % 9, n);
        break;
      case 5:
        win::SendMessage(g_hwnd, win::WM_SIZE, 0,
                         win::MAKELONG(static_cast<win::WORD>(n % 7 == 0 ? 0 : n), static_cast<win::WORD>(n / 3)));
        break;
      case 6:
        winio::winio_setpaint(g_hwnd, n & 1);
        win::SendMessage(g_hwnd, win::WM_KEYDOWN, static_cast<win::WPARAM>(win::VK_PRIOR + n % 8), 0);
        break;
      default:
        if (n & 1) winio::winio_setbufsize(g_hwnd, static_cast<win::WORD>(4096 + n * 16), 0);
        else winio::winio_clear(g_hwnd);
        break;
    }
    check();
  }
  return 0;
}
