// The window manager's invariants over sequences of its operations: one active window, the
// focus on it or nowhere, owned windows above their owner, the capture gone with its window,
// input only for the modal window while one is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/win.h"
#include "platform/wm/window_manager.h"

using namespace win;

namespace {

LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(h, msg, wp, lp); }

class WindowManagerTest : public ::testing::Test {
 protected:
  // Windows a and b, then c owned by a, each shown as it is made: c is active and topmost.
  void SetUp() override {
    platform::desktop_start_headless();
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = "wmt";
    ASSERT_NE(RegisterClass(&wc), 0);
    for (const char* name : {"a", "b", "c"}) {
      HWND h = CreateWindow("wmt", name, WS_OVERLAPPEDWINDOW, 0, 0, 30, 10, name[0] == 'c' ? by_name_["a"] : 0, 0,
                            0, nullptr);
      ASSERT_NE(h, 0);
      ShowWindow(h, SW_SHOWNORMAL);
      by_name_[name] = h;
    }
  }

  std::string name(HWND h) const {
    if (h == 0) return "-";
    for (const auto& [n, v] : by_name_)
      if (v == h) return n;
    return "?";
  }

  void run(const std::string& op, const std::string& target) {
    HWND h = by_name_.at(target);
    platform::WindowManager& m = platform::wm();
    if (op == "top") BringWindowToTop(h);
    else if (op == "focus") SetFocus(h);
    else if (op == "min") ShowWindow(h, SW_MINIMIZE);
    else if (op == "restore") ShowWindow(h, SW_RESTORE);
    else if (op == "hide") ShowWindow(h, SW_HIDE);
    else if (op == "destroy") DestroyWindow(h);
    else if (op == "capture") SetCapture(h);
    else if (op == "modal") m.enter_modal(h);
    else FAIL() << "no operation " << op;
  }

  // What must hold after every operation.
  void expect_invariants(const std::string& step) const {
    const platform::WindowManager& m = platform::wm_view();
    const auto& z = m.zorder();
    EXPECT_TRUE(m.active() == 0 || platform::wnd(m.active())) << step;
    EXPECT_TRUE(m.focus() == 0 || m.focus() == m.active()) << step;
    EXPECT_TRUE(m.capture() == 0 || platform::wnd(m.capture())) << step;
    for (size_t i = 0; i < z.size(); ++i) {
      const platform::Window* w = platform::wnd(z[i]);
      ASSERT_NE(w, nullptr) << step;
      EXPECT_EQ(std::count(z.begin(), z.end(), z[i]), 1) << step;
      if (w->owner) {
        auto owner_at = std::find(z.begin(), z.end(), w->owner);
        EXPECT_GT(owner_at - z.begin(), static_cast<long>(i)) << step << ": " << name(z[i]) << " below its owner";
      }
    }
  }

  std::map<std::string, HWND> by_name_;
};

TEST_F(WindowManagerTest, OperationSequencesKeepOneActiveWindowWithTheFocus) {
  const struct {
    const char* ops;  // "op window" steps, separated by commas
    const char* active;
    const char* focus;
    const char* zorder;  // topmost first
    const char* capture;
  } cases[] = {
      {"", "c", "c", "c b a", "-"},
      {"top a", "a", "a", "c a b", "-"},          // raised with the window it owns
      {"top b", "b", "b", "b c a", "-"},
      {"focus a", "a", "a", "c b a", "-"},        // the keyboard moves, the stacking stays
      {"destroy c", "a", "a", "b a", "-"},        // an owned window hands back to its owner
      {"top b, destroy b", "c", "c", "c a", "-"},  // else to the topmost open window
      {"min b", "c", "c", "c b a", "-"},          // an inactive window's icon changes nothing
      {"top b, min b", "c", "c", "b c a", "-"},
      {"min a", "b", "b", "c b a", "-"},          // its owned window hides with it
      {"min a, min b", "a", "-", "c b a", "-"},   // only icons: one is active, without the focus
      {"min a, min b, restore b", "b", "b", "b c a", "-"},
      {"top b, hide b", "c", "c", "b c a", "-"},
      {"capture b", "c", "c", "c b a", "b"},
      {"capture b, destroy b", "c", "c", "c a", "-"},
      {"modal b, destroy c", "-", "-", "b a", "-"},  // under a modal window nothing else is activated
  };
  for (const auto& c : cases) {
    SetUp();
    std::stringstream steps(c.ops);
    std::string step;
    while (std::getline(steps, step, ',')) {
      std::stringstream words(step);
      std::string op, target;
      words >> op >> target;
      run(op, target);
      expect_invariants(std::string(c.ops) + " @" + step);
    }
    const platform::WindowManager& m = platform::wm_view();
    EXPECT_EQ(name(m.active()), c.active) << c.ops;
    EXPECT_EQ(name(m.focus()), c.focus) << c.ops;
    std::string z;
    for (HWND h : m.zorder()) z += (z.empty() ? "" : " ") + name(h);
    EXPECT_EQ(z, c.zorder) << c.ops;
    EXPECT_EQ(name(m.capture()), c.capture) << c.ops;
  }
}

TEST_F(WindowManagerTest, AModalWindowTakesInputFromEveryWindowButItsOwn) {
  platform::WindowManager& m = platform::wm();
  HWND a = by_name_["a"], b = by_name_["b"], c = by_name_["c"];
  for (HWND h : {a, b, c}) EXPECT_TRUE(m.input_allowed(h));
  const HWND before = m.enter_modal(a);
  EXPECT_EQ(before, 0);
  EXPECT_TRUE(m.input_allowed(a));
  EXPECT_TRUE(m.input_allowed(c));  // owned by the modal window
  EXPECT_FALSE(m.input_allowed(b));
  const HWND outer = m.enter_modal(b);  // nested: only the innermost takes input
  EXPECT_EQ(outer, a);
  EXPECT_FALSE(m.input_allowed(a));
  EXPECT_TRUE(m.input_allowed(b));
  m.leave_modal(outer);
  EXPECT_EQ(m.modal_window(), a);
  EXPECT_EQ(m.modal_depth(), 1);
  m.leave_modal(before);
  for (HWND h : {a, b, c}) EXPECT_TRUE(m.input_allowed(h));
}

// Each change of the screen reaches the one damage hook, marked with what changed.
TEST_F(WindowManagerTest, EveryChangeOfTheScreenReachesTheDamageHook) {
  using platform::Damage;
  const struct {
    const char* name;
    void (*act)(HWND b);
    Damage want;
  } cases[] = {
      {"surface written", [](HWND b) {
         HDC dc = GetDC(b);
         TextOut(dc, 0, 0, "x", 1);
         ReleaseDC(b, dc);
       }, Damage::Surface},
      {"moved", [](HWND b) { MoveWindow(b, 3, 3, 30, 10, FALSE); }, Damage::Geometry},
      {"raised", [](HWND b) { BringWindowToTop(b); }, Damage::Stacking},
      {"activated", [](HWND b) { SetFocus(b); }, Damage::Activation},
      {"hidden", [](HWND b) { ShowWindow(b, SW_HIDE); }, Damage::Shown},
      {"caption", [](HWND b) { SetWindowText(b, "new"); }, Damage::Caption},
      {"scroll bar", [](HWND b) { SetScrollPos(b, SB_VERT, 5, TRUE); }, Damage::ScrollBar},
      {"caret", [](HWND b) { CreateCaret(b, 0, 1, 1); }, Damage::Caret},
      {"menu", [](HWND b) { platform::menu_open_system(b); }, Damage::Menu},
  };
  for (const auto& c : cases) {
    SetUp();
    std::vector<std::pair<HWND, Damage>> seen;
    platform::wm().set_damage_hook([&seen](HWND h, Damage d) { seen.emplace_back(h, d); });
    HWND b = by_name_["b"];
    c.act(b);
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::make_pair(b, c.want)), seen.end()) << c.name;
  }
}

}  // namespace
