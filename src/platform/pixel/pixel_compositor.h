// The pixel compositor: draws the desktop into a framebuffer when something changed, finds the
// tiles that differ from what the display shows and hands it only those, and blinks the caret
// over the picture without drawing the desktop again. An idle desktop draws nothing. Private to
// the platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/display/pixel_display.h"
#include "platform/win.h"

namespace platform {

class PixelCompositor {
 public:
  // Brings the display up to date: the scene is drawn again when `changed`, at once when
  // forced (the program waits) and else at most every 33 ms, so a program that writes without
  // pause spends its time on its work; force also flushes the display.
  void present(PixelDisplay* d, const Metrics& m, bool changed, bool force);
  // What the display shows now (the caret included).
  const Framebuffer& shown() const { return shown_; }

 private:
  void damage_tiles(std::vector<PixRect>* out);

  Framebuffer scene_;  // the desktop without the caret
  Framebuffer shown_;  // what the display was handed
  bool caret_drawn_ = false;
  bool pending_ = false;       // a change not drawn yet: the frame was not due
  int64_t last_frame_ms_ = -1000;
  win::RECT caret_{};
  win::RECT caret_at_{};     // where the caret was when it last moved
  int64_t caret_moved_ms_ = 0;
};

// Draws on a pixel display when the desktop has one; false (nothing done) on a cell display.
bool pixel_present(Display* d, const Metrics& m, bool changed, bool force);

}  // namespace platform
