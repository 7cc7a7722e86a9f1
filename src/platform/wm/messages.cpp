// The message queue as the window manager works it: posting, sending, the next message ready
// without waiting (synthesised WM_PAINT and WM_TIMER among them), the queue's timers as a source
// of the desktop's loop, key translation, dispatch and the default window procedure. The wait
// for a message is above the window manager (message_wait.cpp).
#include <algorithm>

#include "platform/event_loop.h"
#include "platform/message_queue.h"
#include "platform/wm/painting.h"
#include "platform/wm/window_manager.h"

namespace platform {

static bool matches(const MSG& m, HWND hwnd, UINT first, UINT last) {
  if (hwnd && m.hwnd != hwnd) return false;
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

bool take_ready(MSG* out, HWND hwnd, UINT first, UINT last, bool remove) {
  for (auto it = mq().posted.begin(); it != mq().posted.end(); ++it) {
    if (!matches(*it, hwnd, first, last)) continue;
    *out = *it;
    if (remove) mq().posted.erase(it);
    return true;
  }
  if (mq().quit) {
    *out = MSG{0, WM_QUIT, 0, 0, 0, {0, 0}};
    if (remove) mq().quit = false;
    return true;
  }
  HWND ph = 0;
  if ((first == 0 && last == 0) || (WM_PAINT >= first && WM_PAINT <= last)) {
    if (find_paint_window(&ph) && (!hwnd || hwnd == ph)) {
      *out = MSG{ph, WM_PAINT, 0, 0, static_cast<DWORD>(now_ms()), {0, 0}};
      return true;
    }
  }
  if ((first == 0 && last == 0) || (WM_TIMER >= first && WM_TIMER <= last)) {
    int64_t t = now_ms();
    for (auto& tm : mq().timers) {
      if (tm.due_ms > t || (hwnd && tm.hwnd != hwnd)) continue;
      *out = MSG{tm.hwnd, WM_TIMER, tm.id, reinterpret_cast<LPARAM>(tm.proc),
                 static_cast<DWORD>(t), {0, 0}};
      if (remove) tm.due_ms = t + tm.interval_ms;
      return true;
    }
  }
  return false;
}

// The message queue's timers as a source: the wait ends when the next one is due.
class TimerDeadline final : public EventSource {
 public:
  int timeout_ms() const override {
    const int64_t t = now_ms();
    int64_t best = -1;
    for (const Timer& tm : mq().timers) {
      const int64_t left = std::max<int64_t>(0, tm.due_ms - t);
      if (best < 0 || left < best) best = left;
    }
    return static_cast<int>(std::min<int64_t>(best, INT32_MAX));
  }
  // A due timer is taken as WM_TIMER after the wait.
  void ready(short) override {}
};

std::unique_ptr<EventSource> make_timer_deadline() { return std::make_unique<TimerDeadline>(); }

}  // namespace platform

namespace win {
using namespace platform;

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !wnd(hwnd)) return FALSE;
  mq().posted.push_back(MSG{hwnd, msg, wParam, lParam, static_cast<DWORD>(now_ms()), {0, 0}});
  return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = wnd(hwnd);
  if (!w) return 0;
  auto cls = w->cls;  // keeps the procedure alive if the window goes during the call
  return cls->proc(hwnd, msg, wParam, lParam);
}

// The character a key types travels in bits 16-23 of the key message's lParam.
BOOL PeekKeyChar(MSG* msg, HWND hwnd, BYTE ch, UINT remove) {
  auto& q = mq().posted;
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (it->message != WM_KEYDOWN || (hwnd && it->hwnd != hwnd)) continue;
    const uintptr_t lp = static_cast<uintptr_t>(it->lParam);
    const bool types = (lp >> 24) & 0x40;
    if (!types || ((lp >> 16) & 0xFF) != ch) continue;
    *msg = *it;
    if (remove & PM_REMOVE) q.erase(it);
    return TRUE;
  }
  return FALSE;
}

BOOL TranslateMessage(const MSG* m) {
  if (!m) return FALSE;
  if (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN) return FALSE;
  uint8_t ch = static_cast<uint8_t>((static_cast<uintptr_t>(m->lParam) >> 16) & 0xFF);
  bool has_char = (static_cast<uintptr_t>(m->lParam) >> 24) & 0x40;
  if (!has_char) return FALSE;
  UINT cm = m->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  mq().posted.push_front(MSG{m->hwnd, cm, ch, m->lParam, m->time, m->pt});
  return TRUE;
}

LRESULT DispatchMessage(const MSG* m) {
  if (!m) return 0;
  if (m->message == WM_TIMER && m->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(m->lParam);
    proc(m->hwnd, WM_TIMER, m->wParam, static_cast<DWORD>(now_ms()));
    return 0;
  }
  if (!m->hwnd) return 0;
  return SendMessage(m->hwnd, m->message, m->wParam, m->lParam);
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_SYSCOMMAND:
      system_command(hwnd, static_cast<UINT>(wParam & 0xFFF0));
      return 0;
    default:
      return 0;
  }
}

void PostQuitMessage(int) { mq().quit = true; }

UINT SetTimer(HWND hwnd, UINT id, UINT ms, TIMERPROC proc) {
  if (hwnd && !wnd(hwnd)) return 0;
  // A timer that is always due would starve every other message and the headless user.
  constexpr UINT kMinIntervalMs = 10;
  ms = std::max(ms, kMinIntervalMs);
  if (hwnd) {
    for (auto& t : mq().timers)
      if (t.hwnd == hwnd && t.id == id) {
        t.interval_ms = ms;
        t.due_ms = now_ms() + ms;
        t.proc = proc;
        return id;
      }
  } else {
    // Without a window the system chooses the id.
    for (int guard = 0; guard < 65536; ++guard) {
      id = mq().next_timer_id++;
      if (mq().next_timer_id == 0) mq().next_timer_id = 1;
      bool used = id == 0;
      for (auto& t : mq().timers) used = used || (t.hwnd == 0 && t.id == id);
      if (!used) break;
    }
  }
  mq().timers.push_back(Timer{hwnd, id, ms, now_ms() + ms, proc});
  return id;
}

BOOL KillTimer(HWND hwnd, UINT id) {
  auto& ts = mq().timers;
  for (auto it = ts.begin(); it != ts.end(); ++it)
    if (it->hwnd == hwnd && it->id == id) {
      ts.erase(it);
      // A WM_TIMER already queued for it goes too.
      auto& q = mq().posted;
      q.erase(std::remove_if(q.begin(), q.end(),
                             [&](const MSG& m) {
                               return m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id;
                             }),
              q.end());
      return TRUE;
    }
  return FALSE;
}

}  // namespace win
