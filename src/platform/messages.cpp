// The message queue: posting, sending, the wait for the next message (poll on the display's
// input, the next timer and the next screen flush), synthesised WM_PAINT and WM_TIMER, key
// translation, dispatch and the default window procedure.
#include <poll.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <vector>
#include <cerrno>

#include "platform/signals.h"
#include "platform/winexec.h"
#include "platform/compositor.h"
#include "platform/desktop_state.h"
#include "platform/message_queue.h"
#include "platform/painting.h"
#include "platform/progwin/progwin.h"
#include "platform/wm/window_manager.h"

namespace platform {

int64_t now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

static bool matches(const MSG& m, HWND hwnd, UINT first, UINT last) {
  if (hwnd && m.hwnd != hwnd) return false;
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

// Takes the next message that is ready without waiting: posted messages first, then a paint,
// then a due timer. Returns false when none is ready.
static bool take_ready(MSG* out, HWND hwnd, UINT first, UINT last, bool remove) {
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

// Events the display may still hold although its descriptor reads empty: the last pump
// stopped at its bound.
static bool g_input_left = false;

// Reads every input event the display has ready and turns it into messages; how many.
static int pump_display_input() {
  Desktop& d = desk();
  if (!d.display) return 0;
  InputEvent ev;
  int taken = 0;
  g_input_left = true;
  while (taken < 256) {
    if (!d.display->read_input(&ev)) {
      g_input_left = false;
      break;
    }
    ++taken;
    handle_input(ev);
  }
  mq().last_input_check_ms = now_ms();
  return taken;
}

// Blocks until input, a timer or a flush deadline; never spins.
static void wait_for_something() {
  Desktop& d = desk();
  // While programs pour out output the screen follows at the frame rate, not at every piece.
  static bool programs_busy = false;
  present(!programs_busy);
  int64_t t = now_ms();
  int timeout = -1;
  for (auto& tm : mq().timers) {
    int64_t left = std::max<int64_t>(0, tm.due_ms - t);
    if (timeout < 0 || left < timeout) timeout = static_cast<int>(left);
  }
  const int pt = program_timeout_ms();
  if (pt >= 0 && (timeout < 0 || pt < timeout)) timeout = pt;
  if (programs_busy) {
    const int flush = d.display ? d.display->flush_deadline_ms() : -1;
    const int frame = flush >= 0 ? flush : 16;
    if (timeout < 0 || frame < timeout) timeout = frame;
  }
  int fd = d.display ? d.display->input_fd() : -1;
  std::vector<pollfd> fds;
  if (fd >= 0) fds.push_back(pollfd{fd, POLLIN, 0});
  int sfd = signal_fd();
  if (sfd >= 0) fds.push_back(pollfd{sfd, POLLIN, 0});
  const size_t first_program = fds.size();
  program_pollfds(&fds);
  const int n = static_cast<int>(fds.size());
  if (n == 0 && timeout < 0) {
    // Nothing could ever wake this wait: a fault of the caller, said at once instead of a hang.
    static const char msg[] = "tarnbeck: the program waits for a message that nothing will send\n";
    ssize_t w = write(2, msg, sizeof msg - 1);
    (void)w;
    _exit(3);
  }
  int r = poll(fds.data(), static_cast<nfds_t>(n), timeout);
  if (r < 0 && errno != EINTR) return;
  handle_pending_signals();
  winexec_reap();
  programs_busy = r > 0 && program_service(fds, first_program);
  if (r == 0) program_service(fds, fds.size());
  if (r == 0 && !g_input_left) {
    // The timeout ended the wait: no descriptor is ready, so there is nothing to read (a
    // signal, a resize among them, ends the wait with EINTR instead).
    mq().last_input_check_ms = now_ms();
    return;
  }
  pump_display_input();
}

BOOL get_message(MSG* msg, HWND hwnd, UINT first, UINT last) {
  Desktop& d = desk();
  for (;;) {
    handle_pending_signals();
    if (d.display && now_ms() - mq().last_input_check_ms >= 10 && d.display->input_fd() >= 0) {
      present(false);
      pollfd p{d.display->input_fd(), POLLIN, 0};
      if (poll(&p, 1, 0) > 0) pump_display_input();
      mq().last_input_check_ms = now_ms();
    }
    if (take_ready(msg, hwnd, first, last, true)) {
      if (msg->message == WM_PAINT || msg->message == WM_TIMER) present(false);
      return msg->message != WM_QUIT;
    }
    if (paste_feed_one()) continue;  // a paste types on whenever the program waits
    if (has_idle_source()) {
      // What programs wrote meanwhile is taken first, so the user acts on what is there.
      if (programs_exist()) {
        program_pump(0);
        if (take_ready(msg, hwnd, first, last, true)) {
          if (msg->message == WM_PAINT || msg->message == WM_TIMER) present(false);
          return msg->message != WM_QUIT;
        }
      }
      // The headless user (a script, or a test) acts only when nothing else is pending; when
      // it has nothing more to do, the run ends the next time the program waits.
      if (!idle_step()) desktop_end(0);
      continue;
    }
    wait_for_something();
  }
}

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

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
  return get_message(msg, hwnd, first, last);
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  Desktop& d = desk();
  handle_pending_signals();
  if (d.display && d.display->input_fd() >= 0) {
    pollfd p{d.display->input_fd(), POLLIN, 0};
    if (poll(&p, 1, 0) > 0) pump_display_input();
  }
  return take_ready(msg, hwnd, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetInputState() {
  Desktop& d = desk();
  handle_pending_signals();
  busy_step();
  if (d.display && d.display->input_fd() >= 0 && now_ms() - mq().last_input_check_ms >= 10) {
    pollfd p{d.display->input_fd(), POLLIN, 0};
    // What the user did meanwhile (a window dragged by its caption or frame, a menu opened) is
    // shown at once: the program at work may not wait for input for a long time.
    if (poll(&p, 1, 0) > 0 && pump_display_input() > 0) present(true);
    mq().last_input_check_ms = now_ms();
  }
  for (const MSG& m : mq().posted) {
    bool key = m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST;
    bool mouse = m.message >= WM_MOUSEMOVE && m.message <= WM_LBUTTONDBLCLK;
    if (key || mouse) return TRUE;
  }
  return FALSE;
}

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

// The character a key types travels in bits 16-23 of the key message's lParam.
BOOL FrameDue() {
  Desktop& d = desk();
  if (d.display == nullptr || (d.busy_waiting && d.busy_waiting())) return TRUE;
  return d.compositor->frame_due(now_ms()) ? TRUE : FALSE;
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
