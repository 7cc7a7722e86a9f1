// The pixel compositor, the desktop's compositor on a pixel display: draws the desktop into a
// framebuffer when something changed, finds the tiles that differ from what the display shows
// and hands it only those, and blinks the caret over the picture without drawing the desktop
// again. An idle desktop draws nothing. Private to the platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/compositor.h"
#include "platform/desktop_metrics.h"
#include "platform/display/pixel_display.h"
#include "platform/win.h"

namespace platform {

class PixelCompositor final : public Compositor {
 public:
  explicit PixelCompositor(PixelDisplay* display) : display_(display) {}
  // What the display shows now (the caret included).
  const Framebuffer& shown() const { return shown_; }
  // Saves what the screen shows, the latest changes included, as a PNG picture.
  bool save_shot(const std::string& path, std::string* why) override;

 protected:
  // Brings the display up to date: the scene is drawn again when `changed`, at once when
  // forced (the program waits) and else at most every 33 ms, so a program that writes without
  // pause spends its time on its work; force also flushes the display.
  bool present_frame(Display* display, const Metrics& m, bool changed, bool force) override;

 private:
  void damage_tiles(std::vector<PixRect>* out);

  PixelDisplay* display_;
  Framebuffer scene_;  // the desktop without the caret
  Framebuffer shown_;  // what the display was handed
  bool caret_drawn_ = false;
  bool pending_ = false;       // a change not drawn yet: the frame was not due
  int64_t last_frame_ms_ = -1000;
  win::RECT caret_{};
  win::RECT caret_at_{};     // where the caret was when it last moved
  int64_t caret_moved_ms_ = 0;
};

}  // namespace platform
