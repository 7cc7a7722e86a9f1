// A fresh headless desktop with one console window, current and the shell's output window, on
// which a command line runs the way the command loop runs it: typed answers are queued first.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/dos/dos.h"
#include "shell/sh.h"
#include "support/lines.h"

namespace systest {

class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override { start(64u << 20); }

  // Every window goes, clip windows included: one left open would keep the console library's
  // final wait, at the test program's exit, waiting for ever.
  void TearDown() override {
    winio::winio_closeall();
    while (win::HWND h = win::GetWindow(0, win::GW_HWNDFIRST)) win::DestroyWindow(h);
  }

  // The shell starts afresh too: handles kept from an earlier desktop mean nothing here.
  void start(uint32_t heap_bytes) {
    sh::fresh_state();
    platform::desktop_start_headless(platform::Metrics{}, heap_bytes);
    winio::winio_init();
    hwnd_ = winio::winio_window("system commands", 8192, winio::WINIO_FLAG_MENU);
    ASSERT_NE(hwnd_, 0);
    winio::winio_setcurrent(hwnd_);
    sh::hwnd_sh = hwnd_;
  }

  // Queues answers as typed keys, then splits and runs line as the command loop does. A
  // trailing Ctrl+Z ends a prompt the answers did not foresee, so a wrong loop cannot hang.
  void run(const std::string& line, const std::string& answers = "") {
    ASSERT_LT(line.size(), sizeof sh::buf);
    if (!answers.empty()) winio::ungets(answers.c_str());
    winio::ungets("\x1a");
    std::snprintf(sh::buf, sizeof sh::buf, "%s", line.c_str());
    std::snprintf(sh::orig, sizeof sh::orig, "%s", line.c_str());
    ASSERT_EQ(sh::break_down(sh::buf), sh::SPLIT_OK);
    sh::do_command();
  }

  // The stored lines of the window, trailing blanks of each line and trailing empty lines
  // dropped, so that an open prompt line compares without the blank after its colon.
  std::vector<std::string> lines() const {
    std::string text;
    win::SendMessage(hwnd_, win::WM_TB_DUMPTEXT, 0, reinterpret_cast<win::LPARAM>(&text));
    return support::trimmed(support::split_lines(text), " \r");
  }

  win::HWND hwnd_ = 0;
};

using support::joined;
using support::lines_match;

inline void set_clock(int year, int month, int day, int hour, int minute, int second) {
  dos::time t{};
  t.ti_hour = static_cast<unsigned char>(hour);
  t.ti_min = static_cast<unsigned char>(minute);
  t.ti_sec = static_cast<unsigned char>(second);
  dos::settime(&t);
  dos::date d{};
  d.da_year = year;
  d.da_mon = static_cast<char>(month);
  d.da_day = static_cast<char>(day);
  dos::setdate(&d);
}

}  // namespace systest
