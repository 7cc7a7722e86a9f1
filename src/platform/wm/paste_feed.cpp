// A paste typed into its window a character at a time, and the input that waits behind it.
#include "platform/display/codepages.h"
#include "platform/display/utf8.h"
#include "platform/event_loop.h"
#include "platform/wm/selection.h"
#include "platform/wm/window_manager.h"

namespace platform {

namespace {

bool typing(const PasteFeed& f) { return f.pos < f.text.size(); }

// The text is typed: what waited comes now, in order. An event that starts another paste makes
// those after it wait again, behind that paste.
void release_held() {
  std::deque<InputEvent> held;
  held.swap(wm().paste().held);
  wm().paste() = PasteFeed{};
  while (!held.empty()) {
    const InputEvent ev = std::move(held.front());
    held.pop_front();
    handle_input(ev);
  }
}

// The feed as a source of the desktop's loop: one character each time the program waits.
class PasteTurn final : public EventSource {
 public:
  int timeout_ms() const override {
    const PasteFeed& f = wm().paste();
    return typing(f) || !f.held.empty() ? 0 : -1;
  }
  void ready(short) override { paste_feed_one(); }
};

}  // namespace

std::unique_ptr<EventSource> make_paste_turn() { return std::make_unique<PasteTurn>(); }

bool paste_hold(const InputEvent& ev) {
  PasteFeed& f = wm().paste();
  if (!typing(f) && f.held.empty()) return false;
  f.held.push_back(ev);
  return true;
}

void paste_forget(HWND hwnd) {
  PasteFeed& f = wm().paste();
  if (f.target != hwnd) return;
  f.target = 0;
  f.text.clear();
  f.pos = 0;
}

bool paste_feed_one() {
  PasteFeed& f = wm().paste();
  if (typing(f) && !wnd(f.target)) paste_forget(f.target);
  if (!typing(f)) {
    if (f.held.empty()) return false;
    release_held();
    return true;
  }
  while (f.pos < f.text.size()) {
    const char32_t u = utf8::decode(f.text, &f.pos);
    if (u == '\r' || u == '\n') {
      if (u == '\r' && f.pos < f.text.size() && f.text[f.pos] == '\n') ++f.pos;
      post_key(f.target, win::VK_RETURN, '\r', 0);
      break;
    }
    if (u == '\t') {
      post_key(f.target, win::VK_TAB, '\t', 0);
      break;
    }
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0)) continue;  // other controls are not typed
    // As a typed character comes: the code page's byte, and the code point beside it for a
    // window that keeps what was typed beyond the code page.
    post_key(f.target, 0, unicode_to_cp(CodePage::Ansi, u), 0, u);
    break;
  }
  if (!typing(f) && f.held.empty()) f = PasteFeed{};
  return true;
}

}  // namespace platform
