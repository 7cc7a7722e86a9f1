// The desktop's life: its state, its start on a display, the headless idle hook, the dump of
// every window, and the single end path that restores the terminal exactly once.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/display/headless.h"
#include "platform/heap.h"
#include "platform/modal.h"
#include "platform/wm.h"

namespace platform {

namespace {

Desktop* g_desk = nullptr;
std::function<bool()> g_idle_hook;
bool g_end_when_idle = false;
bool g_finished = false;

}  // namespace

Desktop& desk() {
  if (!g_desk) {
    // Never destroyed: exit handlers (the console library's final wait) still use it.
    g_desk = new Desktop;
    g_desk->windows.resize(65536);
  }
  return *g_desk;
}

StartInfo& start_info() {
  static StartInfo* s = new StartInfo;
  return *s;
}

void desktop_start(std::unique_ptr<Display> d, uint32_t heap_bytes) {
  Desktop& dk = desk();
  for (auto& w : dk.windows) w.reset();
  dk.zorder.clear();
  dk.classes.clear();
  dk.queue.clear();
  dk.timers.clear();
  dk.active = dk.focus = dk.capture = 0;
  dk.modal_window = 0;
  dk.modal_depth = 0;
  dk.caret = Caret{};
  dk.track = MenuTrack{};
  dk.drag = Drag{};
  dk.quit = false;
  dk.next_hwnd = 1;
  Metrics m;
  if (d) {
    m.cxScreen = d->cols();
    m.cyScreen = d->rows();
  }
  dk.m = m;
  dk.display = std::move(d);
  dk.screen.resize(m.cxScreen, m.cyScreen);
  dk.shown.resize(0, 0);
  dk.screen_dirty = true;
  heap_reset(heap_bytes);
  g_finished = false;
}

void desktop_start_headless(const Metrics& m, uint32_t heap_bytes) {
  desktop_start(std::make_unique<HeadlessDisplay>(m.cxScreen, m.cyScreen), heap_bytes);
  desk().m = m;
  desk().screen.resize(m.cxScreen, m.cyScreen);
  g_idle_hook = nullptr;
  g_end_when_idle = false;
}

const Metrics& metrics() { return desk().m; }
Display* display() { return g_desk ? g_desk->display.get() : nullptr; }

void set_idle_hook(std::function<bool()> hook) { g_idle_hook = std::move(hook); }
void set_end_when_idle(bool on) { g_end_when_idle = on; }
void set_dump_at_end(bool on) { desk().dump_at_end = on; }

bool idle_step() {
  if (g_idle_hook && g_idle_hook()) return true;
  if (g_end_when_idle) return false;
  // No hook, or one that has nothing more to give: the wait can never end.
  static const char msg[] = "tarnbeck: the program waits for input that nothing will give\n";
  ssize_t r = write(2, msg, sizeof msg - 1);
  (void)r;
  if (Display* d = display()) d->restore();
  _exit(3);
}

bool has_idle_source() { return g_idle_hook != nullptr || g_end_when_idle; }

void write_stdout(const std::string& s) {
  fwrite(s.data(), 1, s.size(), stdout);
  fflush(stdout);
}

std::string dump_text() {
  std::string out;
  auto z = desk().zorder;  // a copy: answering the request must not disturb the walk
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    Window* w = wnd(*it);
    if (!w) continue;
    out += "=== " + w->title + "\n";
    std::string text;
    if (SendMessage(*it, WM_TB_DUMPTEXT, 0, reinterpret_cast<LPARAM>(&text)) != 0) {
      out += text;
      continue;
    }
    w = wnd(*it);
    if (!w) continue;
    for (int y = 0; y < w->surface.height; ++y) {
      std::string line;
      for (int x = 0; x < w->surface.width; ++x)
        line += static_cast<char>(w->surface.cells[static_cast<size_t>(y) * w->surface.width + x].ch);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
    while (out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n') out.pop_back();
  }
  return out;
}

void dump_windows(std::string* out) { *out = dump_text(); }

std::string screen_dump() { return screen_text(); }

void desktop_finish() {
  if (g_finished) return;
  g_finished = true;
  Desktop& d = desk();
  d.ending = true;
  if (d.display) d.display->restore();
  if (d.dump_at_end) write_stdout(dump_text());
  fflush(stdout);
  fflush(stderr);
}

void desktop_end(int status) {
  desktop_finish();
  _exit(status);
}

void inject_input(const InputEvent& ev) { handle_input(ev); }

bool answer_modal(const std::string& verb, const std::string& value) {
  return modal_answer(verb, value);
}

}  // namespace platform
