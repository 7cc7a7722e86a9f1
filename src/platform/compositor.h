// The compositor: draws the desktop, every visible window (frame, caption, menu bar, client
// surface, scroll bars), icons and the open menu into one screen of cells, and hands the display
// only the rows that changed, at most once a frame. Private to the platform.
#pragma once

#include <cstdint>
#include <string>

#include "platform/desktop_metrics.h"
#include "platform/display/display.h"

namespace platform {

class WindowManager;

// The one face of the compositor. The desktop picks one at its start for its display
// (desktop.cpp): this one composes text cells and hands the display the rows that changed; a
// pixel display gets the pixel compositor, which draws the same desktop as pixels. Both keep
// the cell screen, which is what the text dump shows.
class Compositor {
 public:
  virtual ~Compositor() = default;
  // Learns from now on what changes on the screen through the window manager's damage hook,
  // the one way to say so: the next present composes it anew (a new screen size as resize
  // does, with the desktop's metrics).
  void listen(WindowManager& wm);
  // A new screen size: the whole screen is sent again.
  void resize(const Metrics& m);
  // Draws the desktop into the cell screen.
  void compose(const Metrics& m);
  // Brings the display up to date, at most every 16 ms unless forced; forced also flushes the
  // display.
  void present_if_due(Display* display, const Metrics& m, bool force);
  // Whether an unforced present now would hand a frame to the display (16 ms have passed).
  bool frame_due(int64_t now) const { return now - last_present_ms_ >= 16; }
  // The composed screen, one text line per row (frame glyphs as ASCII look-alikes).
  std::string screen_text(const Metrics& m);
  // Saves what the screen shows in a file (see platform::save_shot): here its text.
  virtual bool save_shot(const std::string& path, std::string* why);
  // The screen being composed; drawn by compose() alone.
  Screen screen;

 protected:
  // Hands a due frame to the display, `changed` when something was damaged since the last
  // one; returns whether a frame went out that restarts the frame clock.
  virtual bool present_frame(Display* display, const Metrics& m, bool changed, bool force);

 private:
  void place_cursor(Display* display, const Metrics& m);

  Screen shown_;  // what the display shows now
  bool dirty_ = true;
  int64_t last_present_ms_ = 0;
};

Compositor& compositor();
// Hands the changed rows of the desktop's screen to its display (see present_if_due).
void present(bool force);

// A character two cells wide is shown whole or not at all: where a window above covers one of
// its halves, the other half on the screen becomes a blank cell of its colours. A display that
// drew the uncovered half alone would lose it at the cover's edge (a terminal blanks a wide
// character whose other column is written over) and, believing it shown, not draw it again
// when the cover goes.
void mend_wide_cells(Screen& s);
std::string icon_label(const std::string& title, int width);

}  // namespace platform
