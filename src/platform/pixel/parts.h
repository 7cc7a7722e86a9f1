// The parts the pixel desktop is drawn of, shared by its rooms: the client area's cells
// (client_area.cpp), the non-client parts of a window (nonclient.cpp), the desktop as a whole
// (look.cpp). Private to the platform.
#pragma once

#include <cstdint>
#include <string>

#include "platform/desktop_metrics.h"
#include "platform/pixel/canvas.h"
#include "platform/wm/window_manager.h"

namespace platform::px {

// The top of text of the font's height centred in a band.
int text_top(const RECT& band, int font_h);
// A line under the character cell at (x, y).
void underline(Canvas& c, int x, int y, uint32_t color);
// A label of a menu at (x, y): its mnemonic letter underlined unless grayed.
void menu_label(Canvas& c, int x, int y, const std::string& item_text, uint32_t fg, bool grayed, int max_right);

// A window's client area: its cells, and the buttons and fields of a dialog.
void draw_client(Canvas& c, const Window& w, const RECT& client);
// Over a dialog's client area: its message box icon, the focus rectangle of its focused button
// and the border of its default one.
void draw_dialog_marks(Canvas& c, const Window& w, const RECT& client);

void draw_thick_frame(Canvas& c, const RECT& r, const Metrics& m);
void draw_caption(Canvas& c, const Window& w, const Layout& l, bool active, const Metrics& m);
void draw_menubar(Canvas& c, const Window& w, const Layout& l, const Metrics& m);
void draw_scrollbar(Canvas& c, const RECT& r, const ScrollBar& s, bool vertical);

}  // namespace platform::px
