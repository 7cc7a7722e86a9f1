// Shared fixtures of the console library's tests: a fresh headless desktop per test, the
// library started on it, and helpers that read a window's stored lines.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/win.h"
#include "winio/handlers.h"
#include "winio/state.h"
#include "winio/winio.h"
#include "winio/wnddata.h"

namespace winio_test {

using win::HWND;

// The stored lines of a record, from the first still stored to the current one.
inline std::vector<std::string> lines_of(const winio::WINIO_WNDDATA* wd) {
  std::vector<std::string> out;
  for (winio::Pos p = winio::fpBuffer;; p = winio::nextline(wd, p)) {
    out.emplace_back(wd->block + p, winio::line_length(wd, p));
    if (p >= wd->fpCurrLine) break;
  }
  return out;
}

inline std::string current_line(const winio::WINIO_WNDDATA* wd) {
  return std::string(wd->block + wd->fpCurrLine, winio::line_length(wd, wd->fpCurrLine));
}

// A test desktop. Idle waits run the queued user actions one by one; with none left they post
// a null message, so painting pumps return, and a read that would wait for ever is ended with
// Ctrl+Z and reported as a failure.
class Desk : public ::testing::Test {
 protected:
  platform::Metrics metrics_;
  uint32_t heap_ = 64u << 20;
  const char* cmdline_ = "";
  std::deque<std::function<void()>> actions_;
  bool reading_ = false;  // set by tests around a call that waits for keys

  void SetUp() override { start(); }

  // Cells of 8x16 units and scroll bars 16 units wide, so that sizes read as lines and columns.
  void use_8x16_cells() {
    metrics_.cxVScroll = 16;
    metrics_.cyHScroll = 16;
    metrics_.cxFont = 8;
    metrics_.cyFont = 16;
  }

  void start() {
    platform::desktop_start_headless(metrics_, heap_);
    winio::fresh_state();
    std::snprintf(winio::__szModule.data(), winio::__szModule.size(), "TB");
    winio::__lpCmdLine = cmdline_;
    winio::__hPrevInst = 0;
    winio::__nCmdShow = win::SW_SHOWNORMAL;
    platform::set_idle_hook([this] { return idle(); });
    ASSERT_EQ(winio::winio_init(), 1);
  }

  bool idle() {
    if (!actions_.empty()) {
      auto a = std::move(actions_.front());
      actions_.pop_front();
      a();
      // One action per wait: the message ends the wait that ran it.
      win::PostMessage(0, win::WM_NULL, 0, 0);
      return true;
    }
    if (reading_ && winio::whwndCurr != nullptr && winio::kb_empty(winio::whwndCurr)) {
      ADD_FAILURE() << "a read waited with no input left";
      winio::kb_put(winio::whwndCurr, 26);
    }
    win::PostMessage(0, win::WM_NULL, 0, 0);
    return true;
  }

  void TearDown() override {
    platform::set_idle_hook(nullptr);
    // Nothing of this desktop may be left for the exit handler.
    winio::fresh_state();
  }

  // A console window made current.
  HWND window(const char* title = "T", win::WORD size = 0, win::WORD flags = winio::WINIO_FLAG_MENU) {
    HWND h = winio::winio_window(title, size, flags);
    EXPECT_NE(h, 0);
    winio::winio_setcurrent(h);
    return h;
  }

  static winio::WINIO_HWND data(HWND h) { return winio::wnddata(h); }

  static void type(HWND h, const std::string& keys) {
    for (unsigned char c : keys) win::SendMessage(h, win::WM_CHAR, c, 0);
  }
};

}  // namespace winio_test
