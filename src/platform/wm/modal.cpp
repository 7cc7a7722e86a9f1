#include "platform/wm/modal.h"

#include <vector>

#include "platform/wm/window_manager.h"

namespace platform {

namespace {
std::vector<ModalAnswer>& answers() { return wm().modal_answers(); }
}  // namespace

void run_modal(HWND hwnd, HWND opener, const bool* done,
               std::function<bool(const std::string&, const std::string&)> answer) {
  HWND prev_modal = wm().enter_modal(hwnd);
  HWND prev_active = opener;
  answers().push_back(ModalAnswer{hwnd, std::move(answer)});
  if (wm().track().active) menu_close();
  BringWindowToTop(hwnd);
  SetFocus(hwnd);
  while (!*done && IsWindow(hwnd)) {
    MSG m;
    if (!GetMessage(&m, 0, 0, 0)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  answers().pop_back();
  wm().leave_modal(prev_modal);
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
  // The opener gets the keyboard back where it stands: the stacking stays as it was.
  if (prev_active && IsWindow(prev_active)) SetFocus(prev_active);
}

bool modal_answer(const std::string& verb, const std::string& value) {
  if (answers().empty()) return false;
  // A copy: taking the answer may open a nested modal window (the overwrite question), which
  // grows the stack under a reference.
  ModalAnswer a = answers().back();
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
  surface_written(*w);
}

void surface_clear(HWND hwnd, int role) {
  Window* w = wnd(hwnd);
  if (!w) return;
  for (Cell& c : w->surface.cells) c = Cell{' ', CodePage::Ansi, static_cast<Role>(role)};
  surface_written(*w);
}

}  // namespace platform
