// The desktop's life: its state, its start on a display, the headless idle hook, the dump of
// every window, and the single end path that restores the terminal exactly once.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "platform/display/headless.h"
#include "platform/display/pixel_display.h"
#include "platform/dos/dos.h"
#include "platform/heap.h"
#include "platform/wm/modal.h"
#include "platform/compositor.h"
#include "platform/desktop.h"
#include "platform/desktop_state.h"
#include "platform/message_queue.h"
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

}  // namespace

Desktop::Desktop() {
  compositor->listen(wm);
  for (auto make : {make_display_input, make_frame_deadline, make_timer_deadline, make_paste_turn}) {
    own_sources.push_back(make());
    loop.add(own_sources.back().get());
  }
  // As it ends, after its terminal is given back: the dump when asked, then the end of the
  // programs still running, which outlive no desktop's end.
  end_steps.push_back([this] {
    if (dump_at_end) write_stdout(dump_text());
  });
  end_steps.push_back(program_end_all);
}

namespace {

Desktop* new_desktop() {
  auto* d = new Desktop;
  for (EventSource* s : standing_sources()) d->loop.add(s);
  return d;
}

}  // namespace

Desktop& make_desk() {
  // Never destroyed at exit: exit handlers (the console library's final wait) still use it.
  if (!g_desk) g_desk = new_desktop();
  return *g_desk;
}

EventLoop& event_loop() { return desk().loop; }

void add_standing_source(EventSource* s) {
  auto& list = standing_sources();
  if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
  if (g_desk) g_desk->loop.add(s);
}

WindowManager& wm() { return desk().wm; }
MessageQueue& mq() { return desk().mq; }
Compositor& compositor() { return *desk().compositor; }

void desktop_start(std::unique_ptr<Display> d, uint32_t heap_bytes) {
  // A new desktop replaces the old one whole; the old one goes only now, after its last use.
  Desktop* old = g_desk;
  g_desk = new_desktop();
  delete old;
  Metrics m;
  if (auto* pd = dynamic_cast<PixelDisplay*>(d.get())) {
    m = pixel_metrics(pd->cols(), pd->rows(), pd->font().width(), pd->font().height());
    auto pixels = std::make_unique<PixelCompositor>(pd);
    pixels->listen(g_desk->wm);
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

const Metrics& metrics() { return desk().m; }
Display* display() { return g_desk ? g_desk->display.get() : nullptr; }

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

void busy_step() {
  if (desk().busy_hook) desk().busy_hook();
}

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

int window_count() { return static_cast<int>(wm().zorder().size()); }

void inject_input(const InputEvent& ev) { handle_input(ev); }

bool answer_modal(const std::string& verb, const std::string& value) {
  return modal_answer(verb, value);
}

}  // namespace platform
