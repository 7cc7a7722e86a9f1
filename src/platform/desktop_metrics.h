// What windows and drawings ask of the desktop they are on: its geometry and its display.
// Apart from the desktop's start and end (desktop.h), so that the rooms below the desktop need
// not see those.
#pragma once

namespace platform {

class Display;

// Geometry in display units. Terminal and headless displays count one character cell as one
// unit, so every size here is 1 (a caption box is 3 cells wide); the pixel display counts
// pixels; tests may inject others (a 640x480 screen, 8x16 fonts). A window's client surface
// holds one cell per font cell (cxFont x cyFont units).
struct Metrics {
  int cxScreen = 80;
  int cyScreen = 25;
  int cyCaption = 1;
  int cyMenu = 1;
  int cxVScroll = 1;
  int cyHScroll = 1;
  int cxFrame = 1;
  int cyFrame = 1;
  int cxBorder = 1;
  int cyBorder = 1;
  int cxIcon = 16;
  int cyIcon = 1;
  int cxFont = 1;  // average character width of every stock font
  int cyFont = 1;  // character height; external leading is 0
  int cxSize = 3;      // width of a caption box (system menu, minimize, maximize)
  int cyMenuItem = 1;  // height of an item of an open menu
};

// The metrics of a pixel display of cx by cy pixels whose stock fonts are font_w x font_h.
Metrics pixel_metrics(int cx, int cy, int font_w, int font_h);

// The desktop's metrics and display (null before the desktop starts).
const Metrics& metrics();
Display* display();

}  // namespace platform
