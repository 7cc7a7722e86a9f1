#include "platform/modal.h"

#include <vector>

#include "platform/wm.h"

namespace platform {

namespace {
struct Answerer {
  HWND hwnd;
  std::function<bool(const std::string&, const std::string&)> take;
};
std::vector<Answerer>& answers() {
  static auto& v = *new std::vector<Answerer>;  // never destroyed: exit handlers may run modal loops
  return v;
}
}  // namespace

void run_modal(HWND hwnd, HWND opener, const bool* done,
               std::function<bool(const std::string&, const std::string&)> answer) {
  Desktop& d = desk();
  HWND prev_modal = d.modal_window;
  HWND prev_active = opener;
  d.modal_window = hwnd;
  ++d.modal_depth;
  answers().push_back(Answerer{hwnd, std::move(answer)});
  if (d.track.active) menu_close();
  BringWindowToTop(hwnd);
  SetFocus(hwnd);
  while (!*done && IsWindow(hwnd)) {
    MSG m;
    if (!GetMessage(&m, 0, 0, 0)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  answers().pop_back();
  --d.modal_depth;
  d.modal_window = prev_modal;
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
  // The opener gets the keyboard back where it stands: the stacking stays as it was.
  if (prev_active && IsWindow(prev_active)) SetFocus(prev_active);
}

bool modal_answer(const std::string& verb, const std::string& value) {
  if (answers().empty()) return false;
  // A copy: taking the answer may open a nested modal window (the overwrite question), which
  // grows the stack under a reference.
  Answerer a = answers().back();
  if (!a.take(verb, value)) return false;
  // The modal loop waits in GetMessage; a message wakes it to see that it is done.
  if (IsWindow(a.hwnd)) PostMessage(a.hwnd, WM_NULL, 0, 0);
  return true;
}

void surface_text(HWND hwnd, int x, int y, const std::string& text, int role) {
  Window* w = wnd(hwnd);
  if (!w) return;
  for (size_t i = 0; i < text.size(); ++i)
    if (Cell* c = w->surface.at(x + static_cast<int>(i), y))
      *c = Cell{static_cast<uint8_t>(text[i]), CodePage::Ansi, static_cast<Role>(role)};
  desk().screen_dirty = true;
}

void surface_clear(HWND hwnd, int role) {
  Window* w = wnd(hwnd);
  if (!w) return;
  for (Cell& c : w->surface.cells) c = Cell{' ', CodePage::Ansi, static_cast<Role>(role)};
  desk().screen_dirty = true;
}

}  // namespace platform
