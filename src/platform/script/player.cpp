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

#include "platform/compositor.h"
#include "platform/desktop_state.h"
#include "platform/display/key_decoder.h"
#include "platform/display/pixel_display.h"
#include "platform/event_loop.h"
#include "platform/wm/modal.h"
#include "platform/wm/window_manager.h"

namespace platform {

int64_t now_ms();

namespace {

using script::Action;
using script::parse_key;
using script::parse_line;

[[noreturn]] void runtime_error(const Action& a, const std::string& why) {
  std::fprintf(stderr, "tarnbeck: script line %d: %s\n", a.line, why.c_str());
  desktop_end(2);
}

HWND find_titled(const Action& a) {
  HWND h = FindWindow(nullptr, a.title.c_str());
  if (!h) runtime_error(a, "no window titled \"" + a.title + "\"");
  // While a modal window is up a user reaches only it and the windows it owns.
  HWND m = wm().modal_window;
  if (m && h != m && !is_owned_by(h, m)) {
    char caption[256];
    GetWindowText(m, caption, sizeof caption);
    runtime_error(a, "\"" + a.title + "\" is behind the open window \"" + caption + "\"");
  }
  return h;
}

// The minimize and maximize boxes exist only on windows with those styles.
void need_box(const Action& a, HWND h, DWORD style, const char* what) {
  if (!(wnd(h)->style & style)) runtime_error(a, "the window has no " + std::string(what) + " box");
}

void click_row(const Action& a) {
  HWND h = find_titled(a);
  Window* w = wnd(h);
  if (!w->visible || w->state == ShowState::Minimized) runtime_error(a, "the window is not open on the screen");
  if (wm().active != h) BringWindowToTop(h);
  int y = (a.a - 1) * metrics().cyFont;
  if (a.a < 1 || a.a > w->surface.height) runtime_error(a, "row " + std::to_string(a.a) + " is not visible");
  LPARAM pos = MAKELONG(0, static_cast<WORD>(y));
  PostMessage(h, WM_LBUTTONDOWN, 1, pos);
  PostMessage(h, WM_LBUTTONUP, 0, pos);
  PostMessage(h, (w->cls->style & CS_DBLCLKS) ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, 1, pos);
  PostMessage(h, WM_LBUTTONUP, 0, pos);
}

void click_part(const Action& a) {
  HWND h = find_titled(a);
  Window* w = wnd(h);
  const std::string& p = a.text;
  if (wm().active != h && w->state != ShowState::Minimized) BringWindowToTop(h);
  if (p == "close") {
    PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (p == "minimize") {
    need_box(a, h, WS_MINIMIZEBOX, "minimize");
    PostMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (p == "maximize") {
    need_box(a, h, WS_MAXIMIZEBOX, "maximize");
    PostMessage(h, WM_SYSCOMMAND, w->state == ShowState::Maximized ? SC_RESTORE : SC_MAXIMIZE, 0);
  } else {
    bool vert = p.rfind("vscroll", 0) == 0;
    if (!(w->style & (vert ? WS_VSCROLL : WS_HSCROLL))) runtime_error(a, "the window has no such scroll bar");
    WPARAM code = (p == "vscroll-up" || p == "hscroll-left") ? SB_LINEUP : SB_LINEDOWN;
    PostMessage(h, vert ? WM_VSCROLL : WM_HSCROLL, code, 0);
    PostMessage(h, vert ? WM_VSCROLL : WM_HSCROLL, SB_ENDSCROLL, 0);
  }
}

// A press on one client cell, a move to the other and a release there, as the mouse does it.
void drag_cells(const Action& a) {
  HWND h = find_titled(a);
  Window* w = wnd(h);
  if (!w->visible || w->state == ShowState::Minimized) runtime_error(a, "the window is not open on the screen");
  if (wm().active != h || wm().zorder.front() != h) BringWindowToTop(h);
  const Metrics& m = metrics();
  const Layout l = layout_of(*w);
  auto at = [&](int row, int col, int* x, int* y) {
    *x = l.client.left + (col - 1) * m.cxFont;
    *y = l.client.top + (row - 1) * m.cyFont;
    if (!in_rect(l.client, *x, *y))
      runtime_error(a, "cell " + std::to_string(row) + " " + std::to_string(col) + " is not in the client area");
  };
  InputEvent ev;
  ev.button = 1;
  at(a.a, a.b, &ev.x, &ev.y);
  int x1, y1;
  at(a.c, a.d, &x1, &y1);
  ev.kind = InputEvent::MouseDown;
  handle_input(ev);
  ev.kind = InputEvent::MouseMove;
  ev.x = x1;
  ev.y = y1;
  handle_input(ev);
  ev.kind = InputEvent::MouseUp;
  handle_input(ev);
}

void choose_menu(const Action& a) {
  HWND h = find_titled(a);
  Window* w = wnd(h);
  const MenuItem* item = nullptr;
  if (w->menu && menu_find_by_label(w->menu, a.text, &item)) {
    if (wm().active != h) BringWindowToTop(h);
    if (!(item->flags & (MF_GRAYED | MF_DISABLED))) PostMessage(h, WM_COMMAND, static_cast<WPARAM>(item->id), 0);
    return;
  }
  static const struct {
    const char* label;
    UINT cmd;
  } sys[] = {{"Restore", SC_RESTORE}, {"Move", SC_MOVE}, {"Size", SC_SIZE}, {"Minimize", SC_MINIMIZE},
             {"Maximize", SC_MAXIMIZE}, {"Close", SC_CLOSE}, {"Mark", SC_MARK},
             {"Copy", SC_COPY}, {"Paste", SC_PASTE}};
  for (auto& s : sys)
    if (a.text == s.label) {
      PostMessage(h, WM_SYSCOMMAND, s.cmd, 0);
      return;
    }
  runtime_error(a, "the window has no menu item \"" + a.text + "\"");
}

// A window titled TITLE, or TITLE and " (" (a program window that has ended), showing TEXT.
bool wait_met(const Action& a) {
  for (HWND h : wm().zorder) {
    const Window* w = wnd(h);
    if (!w) continue;
    const std::string& t = w->title;
    const bool named = t == a.title || (t.size() > a.title.size() + 2 && t.compare(0, a.title.size(), a.title) == 0 &&
                                        t.compare(a.title.size(), 2, " (") == 0);
    if (named && (a.text.empty() || window_text(h).find(a.text) != std::string::npos)) return true;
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

void run(const Action& a) {
  const std::string& v = a.verb;
  if (v == "type") {
    inject_text(a.text);
  } else if (v == "key") {
    InputEvent ev;
    parse_key(a.text, &ev);
    handle_input(ev);
  } else if (v == "dump") {
    write_stdout(dump_text());
  } else if (v == "screen") {
    if (dynamic_cast<PixelDisplay*>(desk().display.get()))
      runtime_error(a, "the pixel display has no text screen to print (shot FILE saves its picture)");
    write_stdout(screen_dump());
  } else if (v == "shot") {
    std::string why;
    if (!save_shot(a.text, &why)) runtime_error(a, why);
  } else if (v == "mouse") {
    InputEvent ev;
    ev.kind = a.text == "press" ? InputEvent::MouseDown : a.text == "release" ? InputEvent::MouseUp : InputEvent::MouseMove;
    ev.button = 1;
    ev.x = a.a;
    ev.y = a.b;
    handle_input(ev);
  } else if (v == "answer") {
    if (!modal_answer("answer", a.text)) runtime_error(a, "no open message box takes \"" + a.text + "\"");
  } else if (v == "saveas") {
    if (!modal_answer("saveas", a.text)) runtime_error(a, "no Save As dialog is open");
  } else if (v == "dblclick") {
    click_row(a);
  } else if (v == "click") {
    click_part(a);
  } else if (v == "menu") {
    choose_menu(a);
  } else if (v == "drag") {
    drag_cells(a);
  } else if (v == "activate") {
    BringWindowToTop(find_titled(a));
  } else if (v == "close") {
    PostMessage(find_titled(a), WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (v == "minimize") {
    HWND h = find_titled(a);
    need_box(a, h, WS_MINIMIZEBOX, "minimize");
    PostMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (v == "restore") {
    PostMessage(find_titled(a), WM_SYSCOMMAND, SC_RESTORE, 0);
  } else if (v == "resize") {
    HWND h = find_titled(a);
    RECT r;
    GetWindowRect(h, &r);
    MoveWindow(h, r.left, r.top, a.a, a.b, TRUE);
  }
}

}  // namespace

// The parsed actions and how far the run has got; owned by the idle hook that performs them.
struct Script {
  std::vector<Action> actions;
  size_t next = 0;
  int looks = 0;  // looks for input since the last action was delivered
  int64_t wait_deadline = 0;  // of the wait in progress, 0 none
};

std::function<bool()> load_script(std::istream& in, std::string* why, std::function<void()>* busy,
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
  return [script] {
    if (script->next >= script->actions.size()) return false;
    const Action& a = script->actions[script->next];
    // A busy action still waiting means the program went idle without looking for input.
    if (a.busy) runtime_error(a, "the program waits for input, but this busy action is for a command at work");
    script->looks = 0;
    if (a.verb == "wait") {
      if (!wait_step(a, &script->wait_deadline)) return true;
      script->wait_deadline = 0;
      ++script->next;
      return true;
    }
    ++script->next;
    run(a);
    return true;
  };
}

std::function<bool()> load_script_file(const std::string& path, std::string* why,
                                       std::function<void()>* busy, std::function<bool()>* waiting) {
  if (path == "-") return load_script(std::cin, why, busy, waiting);
  std::ifstream f(path);
  if (!f) {
    *why = "cannot read the script " + path;
    return nullptr;
  }
  return load_script(f, why, busy, waiting);
}

// The text comes as a terminal sends what is typed in one go, through the terminal's own
// decoder: ESC and a character is Alt+that character, a sequence is its key, and the end of the
// text is a pause (a lone ESC at the end is Esc).
void inject_text(const std::string& text) {
  tty::KeyDecoder keys;
  InputEvent ev;
  for (unsigned char c : text) {
    keys.push(c);
    while (keys.next(&ev)) handle_input(ev);
  }
  keys.cut();
  while (keys.next(&ev)) handle_input(ev);
}

}  // namespace platform
