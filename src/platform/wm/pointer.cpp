// The mouse pointer's shape, chosen from the busy state, the drag in progress and the part of
// the window under the mouse.
#include "platform/desktop_metrics.h"
#include "platform/wm/window_manager.h"

namespace platform {

namespace {

Pointer sizing(int edges) {
  const bool h = edges & (1 | 2), v = edges & (4 | 8);
  // At a corner, bits 1 and 4 both set or both clear give the NWSE diagonal: 5 (1+4) and 10 (2+8)
  // do, while 6 (2+4) and 9 (1+8) give NESW.
  if (h && v) return (edges & 1) == ((edges & 4) >> 2) ? Pointer::SizeNWSE : Pointer::SizeNESW;
  return h ? Pointer::SizeWE : Pointer::SizeNS;
}

Pointer wanted() {
  if (wm().pointer_state().cursor == static_cast<HCURSOR>(IDC_WAIT & 0xFFFF)) return Pointer::Wait;
  const Drag& d = wm().drag();
  if (d.kind == Drag::Move) return Pointer::Move;
  if (d.kind == Drag::Size) return sizing(d.edges);
  // The wait cursor and a drag have been ruled out by now. Active tracking or a negative mouse_x
  // gives the arrow without a hit test.
  if (wm().track().active || wm().pointer_state().mouse_x < 0) return Pointer::Arrow;
  Window* w = wnd(window_at(wm().pointer_state().mouse_x, wm().pointer_state().mouse_y));
  if (!w) return Pointer::Arrow;
  int detail = 0;
  Hit hit = hit_test(*w, wm().pointer_state().mouse_x, wm().pointer_state().mouse_y, &detail);
  return pointer_for(*w, hit, detail);
}

}  // namespace

Pointer pointer_for(const Window& w, Hit hit, int detail) {
  // A detail of 0 has to stop here, because sizing() would turn it into SizeNS.
  if (hit != Hit::Frame || !(w.style & WS_THICKFRAME) || w.state != ShowState::Normal || detail <= 0)
    return Pointer::Arrow;
  return sizing(detail);
}

void update_pointer() {
  Display* d = display();
  if (!d) return;
  const Pointer p = wanted();
  // The display is called only when the shape changes or none has been shown yet.
  if (wm().pointer_state().pointer_shown && p == wm().pointer_state().pointer) return;
  wm().pointer_state().pointer = p;
  wm().pointer_state().pointer_shown = true;
  d->set_pointer(p);
}

}  // namespace platform
