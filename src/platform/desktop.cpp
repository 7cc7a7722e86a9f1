// The desktop's root: it makes each desktop whole on its display (every owner of its state, its
// own sources in its loop, the steps of its end) and gives the platform its fresh start; the
// headless run's idle turn and hooks; and what the process entry and tests ask of the desktop
// as a whole. Nothing below calls in here: the rooms reach the parts they need through their
// own accessors (desktop_state.h) and the desktop's end through desktop_end.h.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/compositor.h"
#include "platform/desktop.h"
#include "platform/desktop_state.h"
#include "platform/display/headless.h"
#include "platform/display/pixel_display.h"
#include "platform/display_input.h"
#include "platform/dump.h"
#include "platform/frame_pacer.h"
#include "platform/heap.h"
#include "platform/pixel/pixel_compositor.h"
#include "platform/progwin/progwin.h"
#include "platform/signals.h"
#include "platform/wm/window_manager.h"

namespace platform {

namespace {

std::vector<EventSource*>& standing_sources() { return platform_state().standing_sources; }

// Runs the idle hook; false when the run should end.
bool idle_step() {
  Desktop& d = desk();
  if (d.idle_hook && d.idle_hook()) return true;
  if (d.end_when_idle) return false;
  // No hook, or one that has nothing more to give: the wait can never end.
  static const char msg[] = "tarnbeck: the program waits for input that nothing will give\n";
  ssize_t r = write(2, msg, sizeof msg - 1);
  (void)r;
  if (d.display) d.display->restore();
  _exit(3);
}

// Headless: an idle hook is set, or the run ends when idle.
bool has_idle_source() { return desk().idle_hook != nullptr || desk().end_when_idle; }

void write_stdout(const std::string& s) {
  fwrite(s.data(), 1, s.size(), stdout);
  fflush(stdout);
}

// The desktop's idle turn: the idle hook, and the run's end when idle. The lowest of the idle
// turns: due only when no other idle source is (the script's turn declines by wanting none once
// it is used up), so the run never ends in a turn where the user still acts.
class IdleTurn final : public EventSource {
 public:
  bool idle() const override { return true; }
  // After every other idle source (the script's player): the run ends only once they are done.
  bool idle_last() const override { return true; }
  int timeout_ms() const override { return has_idle_source() ? 0 : -1; }
  // When the user has nothing more to do, the run ends the next time the program waits.
  void ready(short) override {
    if (!idle_step()) desktop_end(0);
  }
};

void add_idle_turn() {
  auto& turn = platform_state().idle_turn;
  if (!turn) turn = std::make_unique<IdleTurn>();
  add_standing_source(turn.get());
}

Desktop* new_desktop() {
  auto* d = new Desktop;
  for (EventSource* s : standing_sources()) d->loop.add(s);
  return d;
}

}  // namespace

Desktop::Desktop()
    : wm(std::make_unique<WindowManager>()),
      compositor(std::make_unique<Compositor>()),
      input(std::make_unique<DisplayInput>()),
      frame(std::make_unique<FramePacer>()),
      timers(make_timer_deadline()),
      paste(make_paste_turn()) {
  compositor->listen(*wm);
  for (EventSource* s : std::initializer_list<EventSource*>{input.get(), frame.get(), timers.get(), paste.get()})
    loop.add(s);
  // As it ends, after its terminal is given back: the dump when asked, then the programs that
  // still run are ended.
  end_steps.push_back([this] {
    if (dump_at_end) write_stdout(dump_text());
  });
  end_steps.push_back(program_end_all);
}

Desktop::~Desktop() = default;

void desktop_start(std::unique_ptr<Display> d, uint32_t heap_bytes) {
  // A new desktop replaces the old one whole; the old one goes only now, after its last use.
  // The last one is never destroyed at exit: exit handlers (the console library's final wait)
  // still use it.
  Desktop* old = g_desk;
  g_desk = new_desktop();
  delete old;
  Metrics m;
  if (auto* pd = dynamic_cast<PixelDisplay*>(d.get())) {
    m = pixel_metrics(pd->cols(), pd->rows(), pd->font().width(), pd->font().height());
    auto pixels = std::make_unique<PixelCompositor>(pd);
    pixels->listen(*g_desk->wm);
    g_desk->compositor = std::move(pixels);
  } else if (d) {
    m.cxScreen = d->cols();
    m.cyScreen = d->rows();
  }
  g_desk->m = m;
  g_desk->display = std::move(d);
  g_desk->compositor->resize(m);
  heap_reset(heap_bytes);
}

void desktop_start_headless(const Metrics& m, uint32_t heap_bytes) {
  desktop_start(std::make_unique<HeadlessDisplay>(m.cxScreen, m.cyScreen), heap_bytes);
  desk().m = m;
  compositor().resize(m);
}

void set_idle_hook(std::function<bool()> hook) {
  add_idle_turn();
  desk().idle_hook = std::move(hook);
}
void set_end_when_idle(bool on) {
  add_idle_turn();
  desk().end_when_idle = on;
}
void set_dump_at_end(bool on) { desk().dump_at_end = on; }
void set_busy_hook(std::function<void()> hook) { desk().busy_hook = std::move(hook); }
void set_busy_waiting(std::function<bool()> waiting) { desk().busy_waiting = std::move(waiting); }

void fresh_state() {
  // The programs end while the desktop whose loop watches them still stands.
  program_end_all();
  PlatformState& st = platform_state();
  delete st.desk;
  for (HeapBlock& b : st.heap.blocks) std::free(b.mem);
  st = PlatformState{};
  add_signal_sources();
}

std::unique_ptr<Display> replace_display(std::unique_ptr<Display> d) {
  std::unique_ptr<Display> old = std::move(desk().display);
  desk().display = std::move(d);
  InputEvent ev;
  ev.kind = InputEvent::Resize;
  ev.x = desk().display->cols();
  ev.y = desk().display->rows();
  handle_input(ev);
  return old;
}

// None before the first desktop starts, nor after a fresh state.
int window_count() { return g_desk ? static_cast<int>(wm().zorder().size()) : 0; }

}  // namespace platform
