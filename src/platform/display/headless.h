// The headless display: an in-memory screen with no input of its own (input comes from the
// headless script or a test through the desktop's idle hook).
#pragma once

#include "platform/display/display.h"

namespace platform {

class HeadlessDisplay : public Display {
 public:
  HeadlessDisplay(int cols, int rows) : cols_(cols), rows_(rows) {}
  int cols() const override { return cols_; }
  int rows() const override { return rows_; }
  void present(const Screen& screen, const std::vector<bool>& dirty) override;
  void flush() override { ++counters_.flushes; }
  void set_cursor(bool visible, int x, int y) override {
    cursor_visible_ = visible;
    cursor_x_ = x;
    cursor_y_ = y;
  }
  int input_fd() const override { return -1; }
  bool read_input(InputEvent*) override { return false; }
  void bell() override { ++bells_; }
  void restore() override {}
  DisplayCounters counters() const override { return counters_; }
  int bells() const { return bells_; }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_x() const { return cursor_x_; }
  int cursor_y() const { return cursor_y_; }

 private:
  int cols_, rows_;
  int bells_ = 0;
  bool cursor_visible_ = false;
  int cursor_x_ = 0, cursor_y_ = 0;
  DisplayCounters counters_;
};

}  // namespace platform
