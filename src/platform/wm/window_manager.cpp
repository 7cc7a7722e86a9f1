// The window manager's own operations: the table of windows and classes, the stacking, the
// activation and focus, the modal windows and the capture, which keep the invariants stated
// in window_manager.h.
#include "platform/wm/window_manager.h"

#include <algorithm>
#include <cstring>

#include "platform/desktop_state.h"

namespace platform {

// Keeps the windows of one desktop in a table indexed by handle, with their stacking, activation,
// focus, capture and modal window beside it. A handle is picked first, then the window is added
// under it, and removal frees the slot for a later window. Activating goes before focusing, and
// each step stores its new state before it sends messages. Window procedures run inside those
// sends and may destroy windows or move the focus, so handles are looked up again after them.
WindowManager& wm() { return *desk().wm; }

HWND WindowManager::new_handle() {
  for (int tries = 0; tries < 65536; ++tries) {
    HWND h = next_hwnd_;
    next_hwnd_ = static_cast<uint16_t>(next_hwnd_ + 1);
    // After 65535 the 16-bit counter wraps to 0, which means no window, so it goes on from 1.
    if (next_hwnd_ == 0) next_hwnd_ = 1;
    if (h != 0 && (h >= windows_.size() || !windows_[h])) return h;
  }
  return 0;
}

Window* WindowManager::add(std::unique_ptr<Window> w) {
  const HWND h = w->hwnd;
  if (h >= windows_.size()) windows_.resize(static_cast<size_t>(h) + 1);
  windows_[h] = std::move(w);
  zorder_.insert(zorder_.begin(), h);
  return windows_[h].get();
}

void WindowManager::release(HWND h) {
  if (drag_.hwnd == h) drag_ = Drag{};
  if (capture_ == h) capture_ = 0;
}

bool WindowManager::remove(HWND h) {
  // The Window object is freed below, so pointers to it end here; the result tells the caller to
  // choose another window to activate.
  zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), h), zorder_.end());
  if (h < windows_.size()) windows_[h].reset();
  release(h);
  if (focus_ == h) focus_ = 0;
  if (active_ != h) return false;
  active_ = 0;
  return true;
}

std::shared_ptr<WndClass> WindowManager::find_class(const char* name) const {
  for (auto& c : classes_)
    if (strcasecmp(c->name.c_str(), name) == 0) return c;
  return nullptr;
}

ATOM WindowManager::add_class(std::shared_ptr<WndClass> c) {
  classes_.push_back(std::move(c));
  return static_cast<ATOM>(classes_.size());
}

bool WindowManager::remove_class(const char* name) {
  for (auto it = classes_.begin(); it != classes_.end(); ++it)
    if (strcasecmp((*it)->name.c_str(), name) == 0) {
      classes_.erase(it);
      return true;
    }
  return false;
}

void WindowManager::raise(HWND h) {
  std::vector<HWND> group;
  for (HWND x : zorder_)
    if (x == h || is_owned_by(x, h)) group.push_back(x);
  // The group was gathered in Z-order, so its own order survives the move: with C owned by D,
  // raising D in A, C, B, D gives C, D, A, B.
  zorder_.erase(std::remove_if(zorder_.begin(), zorder_.end(),
                               [&](HWND x) { return std::find(group.begin(), group.end(), x) != group.end(); }),
                zorder_.end());
  zorder_.insert(zorder_.begin(), group.begin(), group.end());
  damaged(h, Damage::Stacking);
}

void WindowManager::set_active(HWND h) {
  if (active_ == h) return;
  const HWND old = active_;
  active_ = h;
  if (old && window(old)) SendMessage(old, WM_ACTIVATE, 0, h);
  // The first message may have destroyed h, so it is looked up only now.
  if (h && window(h)) SendMessage(h, WM_ACTIVATE, 1, old);
  damaged(h, Damage::Activation);
}

void WindowManager::set_focus_only(HWND h) {
  if (focus_ == h) return;
  const HWND old = focus_;
  focus_ = h;
  if (old && window(old)) SendMessage(old, WM_KILLFOCUS, h, 0);
  // A WM_KILLFOCUS handler may have moved the focus on; then h must not be told that it has it.
  if (h && window(h) && focus_ == h) SendMessage(h, WM_SETFOCUS, old, 0);
}

void WindowManager::activate(HWND h) {
  if (h && !window(h)) return;
  set_active(h);
  // Looked up after the WM_ACTIVATE messages: if they destroyed h, the focus goes to 0.
  const Window* w = window(h);
  set_focus_only(w && w->state != ShowState::Minimized ? h : 0);
}

bool WindowManager::set_focus(HWND h) {
  const Window* w = window(h);
  if (h != 0 && (!w || !w->visible || w->state == ShowState::Minimized)) return false;
  if (h) set_active(h);
  set_focus_only(h);
  return true;
}

HWND WindowManager::enter_modal(HWND h) {
  // The caller keeps the returned handle and passes it to leave_modal, so nested modal windows
  // unwind innermost first.
  const HWND previous = modal_window_;
  modal_window_ = h;
  ++modal_depth_;
  return previous;
}

void WindowManager::leave_modal(HWND previous) {
  --modal_depth_;
  modal_window_ = previous;
}

bool WindowManager::input_allowed(HWND h) const {
  return modal_window_ == 0 || h == modal_window_ || is_owned_by(h, modal_window_);
}

HWND WindowManager::set_capture(HWND h) {
  const HWND old = capture_;
  if (window(h)) capture_ = h;
  return old;
}

}  // namespace platform
