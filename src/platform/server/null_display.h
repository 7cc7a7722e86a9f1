// The display of a detached desktop: it shows nothing and takes no input, keeping the size of
// the terminal last attached, so the windows stay laid out as they were.
#pragma once

#include "platform/display/display.h"

namespace platform::server {

class NullDisplay final : public Display {
 public:
  NullDisplay(int cols, int rows) : cols_(cols), rows_(rows) {}
  int cols() const override { return cols_; }
  int rows() const override { return rows_; }
  void present(const Screen&, const std::vector<bool>&) override {}
  void flush() override {}
  void set_cursor(bool, int, int) override {}
  int input_fd() const override { return -1; }
  bool read_input(InputEvent*) override { return false; }
  void bell() override {}
  void restore() override {}

 private:
  int cols_, rows_;
};

}  // namespace platform::server
