// The metrics of the pixel desktop: the sizes its users knew on a 640x480 screen (a caption of
// 20 pixels with square boxes, a frame of 4, scroll bars of 17), with the font's own cell.
#include <algorithm>

#include "platform/desktop_metrics.h"

namespace platform {

Metrics pixel_metrics(int cx, int cy, int font_w, int font_h) {
  Metrics m;
  m.cxScreen = cx;
  m.cyScreen = cy;
  m.cxFont = std::max(1, font_w);
  m.cyFont = std::max(1, font_h);
  m.cyCaption = m.cyFont + 4;
  m.cxSize = m.cyCaption;
  m.cyMenu = m.cyFont + 3;
  m.cyMenuItem = m.cyFont + 2;
  m.cxVScroll = 17;
  m.cyHScroll = 17;
  m.cxFrame = 4;
  m.cyFrame = 4;
  m.cxBorder = 1;
  m.cyBorder = 1;
  // An icon's place on the desktop: the picture and its label under it.
  m.cxIcon = 10 * m.cxFont;
  m.cyIcon = 36 + m.cyFont + 4;
  return m;
}

}  // namespace platform
