// The headless user's player: the script's actions run, each when the program waits and
// nothing else is pending (or, for a busy action, when the program at work looks for input),
// so a run goes the same way every time.
#include "platform/script.h"
#include "platform/script/action.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/desktop.h"
#include "platform/display/display.h"
#include "platform/event_loop.h"
#include "platform/script/desktop_view.h"

namespace platform {

namespace {

using script::Action;
using script::parse_key;
using script::parse_line;
using view::WindowView;
namespace act = desktop_actions;

[[noreturn]] void runtime_error(const Action& a, const std::string& why) {
  std::fprintf(stderr, "tarnbeck: script line %d: %s\n", a.line, why.c_str());
  desktop_end(2);
}

// The window titled as the action says, as the view sees it.
WindowView find_titled(const Action& a) {
  WindowView v;
  if (!view::look(view::find_window(a.title), &v)) runtime_error(a, "no window titled \"" + a.title + "\"");
  // While a modal window is up a user reaches only it and the windows it owns.
  if (!view::reachable(v.hwnd)) {
    WindowView m;
    view::look(view::modal_window(), &m);
    runtime_error(a, "\"" + a.title + "\" is behind the open window \"" + m.title + "\"");
  }
  return v;
}

// The minimize and maximize boxes exist only on windows with those styles.
void need_box(const Action& a, bool has, const char* what) {
  if (!has) runtime_error(a, "the window has no " + std::string(what) + " box");
}

void open_on_screen(const Action& a, const WindowView& v) {
  if (!v.visible || v.minimized) runtime_error(a, "the window is not open on the screen");
}

// A double-click is posted to the window, not made of two injected presses: a press made by
// the mouse clears the selection shown, and makes a double-click with an earlier press on the
// same spot in the last 500 ms (of a drag or a mouse action), which depends on the run's speed.
void click_row(const Action& a) {
  const WindowView v = find_titled(a);
  open_on_screen(a, v);
  if (view::active_window() != v.hwnd) act::activate(v.hwnd);
  if (a.a < 1 || a.a > v.client_rows) runtime_error(a, "row " + std::to_string(a.a) + " is not visible");
  act::double_click_row(v.hwnd, a.a);
}

// A press and a release of the left button at (x, y), as the mouse gives them.
void press_at(int x, int y) {
  InputEvent ev;
  ev.button = 1;
  ev.x = x;
  ev.y = y;
  ev.kind = InputEvent::MouseDown;
  inject_input(ev);
  ev.kind = InputEvent::MouseUp;
  inject_input(ev);
}

// The cell of a non-client part that a click is made on: a caption box, a scroll bar's arrow;
// false when the window shows no such part.
bool part_cell(const WindowView& v, const std::string& p, int* x, int* y) {
  const win::RECT& c = v.caption;
  if (p == "minimize" || p == "maximize") {
    if (c.right <= c.left || c.bottom <= c.top) return false;
    *x = c.right - 1 - (p == "minimize" && v.max_box ? view::box_width() : 0);
    *y = c.top;
    return true;
  }
  const bool vert = p.rfind("vscroll", 0) == 0;
  const win::RECT& r = vert ? v.vscroll : v.hscroll;
  if (r.right <= r.left || r.bottom <= r.top) return false;
  const bool far = p == "vscroll-down" || p == "hscroll-right";
  *x = vert || !far ? r.left : r.right - 1;
  *y = !vert || !far ? r.top : r.bottom - 1;
  return true;
}

// Minimize, maximize and the scroll arrows are clicks at the box or the arrow. The click is
// made only where it lands on the window, standing on top, with no menu open: a press also
// raises a window that is active but under another one, and an open menu takes the press
// first. Otherwise, and for an icon (which shows no boxes), the part's command is posted as
// the click would post it. Close is never a click: the system box closes on a double-click,
// whose first press opens the system menu that the second one then goes to.
void click_part(const Action& a) {
  WindowView v = find_titled(a);
  const std::string& p = a.text;
  if (view::active_window() != v.hwnd && !v.minimized) {
    act::activate(v.hwnd);
    view::look(v.hwnd, &v);
  }
  if (p == "minimize") need_box(a, v.min_box, "minimize");
  if (p == "maximize") need_box(a, v.max_box, "maximize");
  const bool vert = p.rfind("vscroll", 0) == 0;
  if (p.find("scroll") != std::string::npos && !(vert ? v.vscroll_bar : v.hscroll_bar))
    runtime_error(a, "the window has no such scroll bar");
  int x = 0, y = 0;
  if (p != "close" && v.visible && !v.minimized && !view::menu_open() && view::top_window() == v.hwnd &&
      part_cell(v, p, &x, &y) && view::window_at(x, y) == v.hwnd) {
    press_at(x, y);
  } else if (p == "close") {
    act::system_command(v.hwnd, "Close");
  } else if (p == "minimize") {
    act::system_command(v.hwnd, "Minimize");
  } else if (p == "maximize") {
    act::system_command(v.hwnd, v.maximized ? "Restore" : "Maximize");
  } else {
    act::scroll_step(v.hwnd, vert, p == "vscroll-down" || p == "hscroll-right");
  }
}

// A press on one client cell, a move to the other and a release there, as the mouse does it.
void drag_cells(const Action& a) {
  WindowView v = find_titled(a);
  open_on_screen(a, v);
  // Raised by name first: a press raises only the window it lands on, and the cell may lie
  // under another window.
  if (view::active_window() != v.hwnd || view::top_window() != v.hwnd) {
    act::activate(v.hwnd);
    view::look(v.hwnd, &v);
  }
  auto at = [&](int row, int col, int* x, int* y) {
    *x = v.client.left + (col - 1) * view::cell_width();
    *y = v.client.top + (row - 1) * view::cell_height();
    if (*x < v.client.left || *x >= v.client.right || *y < v.client.top || *y >= v.client.bottom)
      runtime_error(a, "cell " + std::to_string(row) + " " + std::to_string(col) + " is not in the client area");
  };
  InputEvent ev;
  ev.button = 1;
  at(a.a, a.b, &ev.x, &ev.y);
  int x1, y1;
  at(a.c, a.d, &x1, &y1);
  ev.kind = InputEvent::MouseDown;
  inject_input(ev);
  ev.kind = InputEvent::MouseMove;
  ev.x = x1;
  ev.y = y1;
  inject_input(ev);
  ev.kind = InputEvent::MouseUp;
  inject_input(ev);
}

// A menu item is chosen by name, not by the keys that walk the open menu to it: which keys
// those are depends on the items before it (separators, grayed ones, popups), and the system
// menu reaches only the active window, while a script chooses for the window it names.
void choose_menu(const Action& a) {
  const WindowView v = find_titled(a);
  if (act::menu_command(v.hwnd, a.text)) {
    if (view::active_window() != v.hwnd) act::activate(v.hwnd);
    return;
  }
  if (!act::system_command(v.hwnd, a.text)) runtime_error(a, "the window has no menu item \"" + a.text + "\"");
}

// A window titled TITLE, or TITLE and " (" (a program window that has ended), showing TEXT.
bool wait_met(const Action& a) {
  for (win::HWND h : view::windows()) {
    WindowView v;
    if (!view::look(h, &v)) continue;
    const std::string& t = v.title;
    const bool named = t == a.title || (t.size() > a.title.size() + 2 && t.compare(0, a.title.size(), a.title) == 0 &&
                                        t.compare(a.title.size(), 2, " (") == 0);
    if (named && (a.text.empty() || view::window_text(h).find(a.text) != std::string::npos)) return true;
  }
  return false;
}

// One look for a wait: true when it is over. Until then the programs are served, so what
// they write arrives while the script waits.
bool wait_step(const Action& a, int64_t* deadline) {
  if (wait_met(a)) return true;
  const int64_t t = now_ms();
  if (*deadline == 0) *deadline = t + static_cast<int64_t>(a.a) * 1000;
  if (t >= *deadline) {
    std::fprintf(stderr, "tarnbeck: script line %d: no window \"%s\"%s within %d seconds\n", a.line, a.title.c_str(),
                 a.text.empty() ? "" : (" showing \"" + a.text + "\"").c_str(), a.a);
    desktop_end(3);
  }
  event_loop().run_once(static_cast<int>(std::min<int64_t>(*deadline - t, 20)));
  return false;
}

void write_out(const std::string& s) {
  std::fwrite(s.data(), 1, s.size(), stdout);
  std::fflush(stdout);
}

void run(const Action& a) {
  const std::string& v = a.verb;
  if (v == "type") {
    inject_text(a.text);
  } else if (v == "key") {
    InputEvent ev;
    parse_key(a.text, &ev);
    inject_input(ev);
  } else if (v == "dump") {
    write_out(view::dump_text());
  } else if (v == "screen") {
    if (!view::text_screen())
      runtime_error(a, "the pixel display has no text screen to print (shot FILE saves its picture)");
    write_out(view::screen_text());
  } else if (v == "shot") {
    std::string why;
    if (!save_shot(a.text, &why)) runtime_error(a, why);
  } else if (v == "mouse") {
    InputEvent ev;
    ev.kind = a.text == "press" ? InputEvent::MouseDown : a.text == "release" ? InputEvent::MouseUp : InputEvent::MouseMove;
    ev.button = 1;
    ev.x = a.a;
    ev.y = a.b;
    inject_input(ev);
  } else if (v == "answer") {
    if (!answer_modal("answer", a.text)) runtime_error(a, "no open message box takes \"" + a.text + "\"");
  } else if (v == "saveas") {
    if (!answer_modal("saveas", a.text)) runtime_error(a, "no Save As dialog is open");
  } else if (v == "dblclick") {
    click_row(a);
  } else if (v == "click") {
    click_part(a);
  } else if (v == "menu") {
    choose_menu(a);
  } else if (v == "drag") {
    drag_cells(a);
  } else if (v == "activate") {
    // Not a click on the caption: another window may cover all of it, and two activations in
    // a row would make a double-click there, which maximizes.
    act::activate(find_titled(a).hwnd);
  } else if (v == "close") {
    // Not Alt+F4 nor the system menu's keys: those reach the active window only, and closing
    // a window by name leaves the activation where it is.
    act::system_command(find_titled(a).hwnd, "Close");
  } else if (v == "minimize") {
    // Not a click on the box: that would raise and activate the window first.
    const WindowView w = find_titled(a);
    need_box(a, w.min_box, "minimize");
    act::system_command(w.hwnd, "Minimize");
  } else if (v == "restore") {
    // Not a double-click on the icon: that restores through another path (without the
    // system command the program sees) and depends on the double-click time.
    act::system_command(find_titled(a).hwnd, "Restore");
  } else if (v == "resize") {
    // Not a drag of the frame: a drag stops at the least window size, needs a thick frame and
    // a normal window, and raises it; the action gives any size, to any window, in place.
    act::resize(find_titled(a).hwnd, a.a, a.b);
  }
}

}  // namespace

struct Script {
  std::vector<Action> actions;
  size_t next = 0;
  int looks = 0;  // looks for input since the last action was delivered
  int64_t wait_deadline = 0;  // of the wait in progress, 0 none
};

std::shared_ptr<Script> load_script(std::istream& in, std::string* why, std::function<void()>* busy,
                                    std::function<bool()>* waiting) {
  auto script = std::make_shared<Script>();
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::string t = line;
    while (!t.empty() && (t.back() == '\r')) t.pop_back();
    size_t start = t.find_first_not_of(' ');
    if (start == std::string::npos || t[start] == '#') continue;
    t.erase(0, start);  // indentation is layout, not part of the action
    Action a;
    std::string reason;
    // "busy [N] ACTION": the action comes the next (or N-th) time the program looks for
    // input while it works, as a key pressed during a long command does.
    constexpr char kBusy[] = "busy ";
    if (t.rfind(kBusy, 0) == 0) {
      a.busy = true;
      t.erase(0, sizeof kBusy - 1);
      size_t digits = t.find_first_not_of("0123456789");
      if (digits != 0 && digits != std::string::npos && t[digits] == ' ') {
        a.looks = digits <= 6 ? std::atoi(t.c_str()) : 0;
        t.erase(0, digits + 1);
      }
      if (a.looks < 1) {
        *why = "script line " + std::to_string(n) + ": busy counts looks from 1 to 999999";
        return nullptr;
      }
      if (t.rfind("key ", 0) != 0 && t.rfind("type ", 0) != 0 && t != "screen" && t.rfind("shot ", 0) != 0) {
        *why = "script line " + std::to_string(n) + ": busy takes a key, type, screen or shot action";
        return nullptr;
      }
    }
    if (!parse_line(t, n, &a, &reason)) {
      *why = "script line " + std::to_string(n) + ": " + reason;
      return nullptr;
    }
    script->actions.push_back(a);
  }
  if (busy != nullptr) {
    *busy = [script] {
      if (script->next >= script->actions.size() || !script->actions[script->next].busy) return;
      if (++script->looks < script->actions[script->next].looks) return;
      script->looks = 0;
      run(script->actions[script->next++]);
    };
  }
  if (waiting != nullptr) {
    *waiting = [script] {
      return script->next < script->actions.size() && script->actions[script->next].busy;
    };
  }
  return script;
}

namespace {

// The headless user's idle turn. Due while actions are left, so the idle turn that ends the
// run (which waits until no other idle source is due) never comes while the script still acts.
class ScriptTurn final : public EventSource {
 public:
  explicit ScriptTurn(std::shared_ptr<Script> script) : script_(std::move(script)) {}
  bool idle() const override { return true; }
  int timeout_ms() const override { return script_->next < script_->actions.size() ? 0 : -1; }
  void ready(short) override {
    if (script_->next >= script_->actions.size()) return;
    const Action& a = script_->actions[script_->next];
    // A busy action still waiting means the program went idle without looking for input.
    if (a.busy) runtime_error(a, "the program waits for input, but this busy action is for a command at work");
    script_->looks = 0;
    if (a.verb == "wait") {
      if (!wait_step(a, &script_->wait_deadline)) return;
      script_->wait_deadline = 0;
      ++script_->next;
      return;
    }
    ++script_->next;
    run(a);
  }

 private:
  std::shared_ptr<Script> script_;
};

}  // namespace

void play_script(std::shared_ptr<Script> script) {
  // Never freed: the exit handlers' last wait still asks the loop's sources.
  add_standing_source(new ScriptTurn(std::move(script)));
}

std::shared_ptr<Script> load_script_file(const std::string& path, std::string* why,
                                         std::function<void()>* busy, std::function<bool()>* waiting) {
  if (path == "-") return load_script(std::cin, why, busy, waiting);
  std::ifstream f(path);
  if (!f) {
    *why = "cannot read the script " + path;
    return nullptr;
  }
  return load_script(f, why, busy, waiting);
}

}  // namespace platform
