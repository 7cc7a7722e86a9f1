/*
 * Acts on another program's window from outside, over an X connection that each public function
 * opens and closes for itself. A window is found by walking the tree from the root and comparing
 * titles, polling because the program may still be starting. Its pixels are then read back from
 * the server, and resizing and closing are requested as a desktop user would cause them. The
 * functions block while they poll, so the tests call the closing one on a second thread while the
 * program runs.
 */
#include "sdl/host_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <string>
#include <thread>

namespace sdltest {

namespace {

// Depth-first search that stops at the first exact title match. Returns 0 when nothing matches or
// a window's children can't be queried, so callers can simply try again.
Window find_window(::Display* x, Window under, const char* name) {
  char* n = nullptr;
  if (XFetchName(x, under, &n) && n) {
    bool same = std::string(n) == name;
    XFree(n);
    if (same) return under;
  }
  Window root, parent, *kids = nullptr;
  unsigned int nk = 0;
  if (!XQueryTree(x, under, &root, &parent, &kids, &nk)) return 0;
  Window found = 0;
  for (unsigned int k = 0; k < nk && !found; ++k) found = find_window(x, kids[k], name);
  if (kids) XFree(kids);
  return found;
}

uint32_t pixel_of(::Display* x, Window w, int px, int py) {
  XImage* img = XGetImage(x, w, px, py, 1, 1, AllPlanes, ZPixmap);
  // Real results are masked to 24 bits, so this value can't be mistaken for a colour.
  if (!img) return 0xFFFFFFFFu;
  uint32_t v = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFF;
  XDestroyImage(img);
  return v;
}

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A failed request is seen as a missing pixel, not the end of the test program.
int ignore_errors(::Display*, XErrorEvent*) { return 0; }

// Waits until the window shows at least w x h pixels.
bool wait_viewable(::Display* x, Window win, int w, int h, XWindowAttributes* a) {
  // 100 tries 50 ms apart give up after about 5 seconds.
  for (int tries = 0; tries < 100; ++tries) {
    if (XGetWindowAttributes(x, win, a) && a->map_state == IsViewable && a->width >= w && a->height >= h) return true;
    pause_ms(50);
  }
  return false;
}

}  // namespace

HostWindowSeen scale_and_close(const char* title, bool resize) {
  HostWindowSeen seen;
  ::Display* x = XOpenDisplay(nullptr);
  if (!x) return seen;
  XSetErrorHandler(ignore_errors);
  Window w = 0;
  for (int tries = 0; tries < 200 && !w; ++tries) {
    w = find_window(x, DefaultRootWindow(x), title);
    if (!w) pause_ms(50);
  }
  if (w) {
    seen.found = true;
    XWindowAttributes a;
    wait_viewable(x, w, 1, 1, &a);
    pause_ms(500);  // the first picture is drawn
    seen.width = a.width;
    seen.height = a.height;
    // One pixel in from the last: a 640x480 window is read at (638,478).
    seen.corner = pixel_of(x, w, a.width - 2, a.height - 2);
  }
  if (w && resize) {
    XWindowAttributes a;
    XGetWindowAttributes(x, w, &a);
    // At the top left, so that the whole window lies on the screen, where its pixels can be read.
    XMoveResizeWindow(x, w, 0, 0, static_cast<unsigned>(2 * a.width), static_cast<unsigned>(2 * a.height));
    XSync(x, False);
    XWindowAttributes b;
    // XSync only shows that the server handled the request, so the new size is polled for: 640x480
    // must reach 1280x960.
    wait_viewable(x, w, 2 * a.width, 2 * a.height, &b);
    pause_ms(700);
    seen.scaled_corner = pixel_of(x, w, 2 * a.width - 2, 2 * a.height - 2);
  }
  if (w) {
    XEvent e{};
    // This only asks the program to close; the window is not destroyed from here.
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the event goes to the client that created the window.
    XSendEvent(x, w, False, NoEventMask, &e);
    XSync(x, False);
  }
  XCloseDisplay(x);
  return seen;
}

// On false, both outputs keep the caller's values.
bool pointer_size(int* width, int* height) {
  ::Display* x = XOpenDisplay(nullptr);
  if (!x) return false;
  XFixesCursorImage* img = XFixesGetCursorImage(x);
  if (img) {
    *width = img->width;
    *height = img->height;
    XFree(img);
  }
  XCloseDisplay(x);
  return img != nullptr;
}

std::vector<uint32_t> window_pixels(const char* title, const std::vector<std::pair<int, int>>& at) {
  std::vector<uint32_t> out;
  ::Display* x = XOpenDisplay(nullptr);
  if (!x) return out;
  XSetErrorHandler(ignore_errors);
  Window w = 0;
  for (int tries = 0; tries < 200 && !w; ++tries) {
    w = find_window(x, DefaultRootWindow(x), title);
    if (!w) pause_ms(50);
  }
  XWindowAttributes a;
  // Results follow the order of the points, and a failed read still adds its marker value, so
  // indexes keep matching.
  if (w && wait_viewable(x, w, 1, 1, &a))
    for (const auto& [px, py] : at) out.push_back(pixel_of(x, w, px, py));
  XCloseDisplay(x);
  return out;
}

}  // namespace sdltest
