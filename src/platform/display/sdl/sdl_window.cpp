// The SDL window: the damaged rectangles of the desktop's pixels are copied into a surface of
// the desktop's size, stretched by a whole step (nearest neighbour) onto the window's own
// surface, centred, and only those rectangles of the window are updated on the host's screen.
// SDL has no descriptor to wait on, so the message loop polls an epoll descriptor that holds
// the X connection and an eventfd raised whenever SDL has queued events of its own.
#include "platform/display/sdl/sdl_module.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

#include "platform/display/sdl/sdl_keys.h"
#include "platform/display/sdl/sdl_pointers.h"
#include "platform/win.h"

namespace platform {

namespace {

class SdlDisplay : public PixelDisplay {
 public:
  bool start(int width, int height, int scale, BitmapFont font, std::string* why);

  int cols() const override { return width_; }
  int rows() const override { return height_; }
  const BitmapFont& font() const override { return font_; }
  void present_pixels(const Framebuffer& fb, const std::vector<PixRect>& damage) override;
  void flush() override;
  int input_fd() const override { return epoll_fd_; }
  bool read_input(InputEvent* ev) override;
  void bell() override;
  void restore() override;
  DisplayCounters counters() const override { return counters_; }
  void set_clipboard(const std::string& utf8) override {
    if (!restored_) SDL_SetClipboardText(utf8.c_str());
  }
  void set_pointer(Pointer p) override;

 private:
  void translate(const SDL_Event& e);
  void raise_wake();
  void clear_wake();
  // The window's surface and the scale and place of the desktop on it, after a resize; the
  // whole desktop is drawn on it again.
  void take_window_surface();
  // Copies a rectangle of the desktop onto the window's surface, to be shown at the next flush.
  void blit(const PixRect& r);
  // A point of the window as a point of the desktop.
  void to_desktop(int wx, int wy, int* x, int* y) const;

  int width_ = 0, height_ = 0;
  BitmapFont font_;
  SDL_Window* window_ = nullptr;
  SDL_Cursor* pointers_[7] = {};  // by Pointer, made when first shown
  Pointer pointer_ = Pointer::Arrow;
  int pointer_scale_ = 0;  // the scale the pointers were made for
  SDL_Surface* frame_ = nullptr;   // the desktop's pixels as last presented
  SDL_Surface* target_ = nullptr;  // the window's surface (SDL's own)
  int scale_ = 1, off_x_ = 0, off_y_ = 0;
  std::vector<SDL_Rect> updates_;  // rectangles of the window to show at the next flush
  ::Display* x_ = nullptr;  // the X connection, when SDL runs on X
  int epoll_fd_ = -1;
  int wake_fd_ = -1;   // eventfd: SDL holds events already read from the connection
  int tick_fd_ = -1;   // without an X connection to wait on: a 10 ms timer
  bool surface_lost_ = true;  // the window was resized or uncovered: its surface is taken anew
  bool alt_alone_ = false;   // Alt is down and no other key was pressed with it
  bool swallow_text_ = false;  // the key press already gave the key: its text is dropped
  bool restored_ = false;
  uint64_t last_flush_ms_ = 0;
  std::deque<InputEvent> pending_;
  DisplayCounters counters_;
};

bool SdlDisplay::start(int width, int height, int scale, BitmapFont font, std::string* why) {
  width_ = width;
  height_ = height;
  font_ = std::move(font);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the desktop's own handlers end it
  // Only the graphical desktops named in the environment: SDL would otherwise go on to take
  // the console's frame buffer or draw nowhere.
  if (!std::getenv("SDL_VIDEODRIVER"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window's pixels go straight to the window system (shared memory on X): a renderer
  // would start a GL stack for the work of copying a few rectangles.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *why = std::string("--display=sdl cannot start: ") + SDL_GetError();
    return false;
  }
  if (scale <= 0) {
    scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
      while ((scale + 1) * width <= usable.w && (scale + 1) * height <= usable.h - 32) ++scale;
  }
  window_ = SDL_CreateWindow("Tarnbeck", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                             height * scale, SDL_WINDOW_RESIZABLE);
  if (window_) frame_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (frame_) SDL_FillRect(frame_, nullptr, 0);
  if (frame_) take_window_surface();
  if (!target_) {
    *why = std::string("--display=sdl cannot make its window: ") + SDL_GetError();
    if (frame_) SDL_FreeSurface(frame_);
    if (window_) SDL_DestroyWindow(window_);
    frame_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
    return false;
  }
  SDL_StartTextInput();
  SDL_EventState(SDL_MOUSEMOTION, SDL_ENABLE);
  set_pointer(Pointer::Arrow);  // ours from the start, not the host's

  epoll_fd_ = epoll_create1(EPOLL_CLOEXEC);
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event in{};
  in.events = EPOLLIN;
  epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, wake_fd_, &in);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
    x_ = info.info.x11.display;
    epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, ConnectionNumber(x_), &in);
  } else {
    // No connection to wait on: look at SDL's queue every 10 ms.
    tick_fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    itimerspec every{{0, 10000000}, {0, 10000000}};
    timerfd_settime(tick_fd_, 0, &every, nullptr);
    epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, tick_fd_, &in);
  }
  return true;
}

void SdlDisplay::take_window_surface() {
  target_ = SDL_GetWindowSurface(window_);
  surface_lost_ = false;
  if (!target_) return;
  scale_ = std::max(1, std::min(target_->w / width_, target_->h / height_));
  off_x_ = (target_->w - width_ * scale_) / 2;
  off_y_ = (target_->h - height_ * scale_) / 2;
  SDL_FillRect(target_, nullptr, SDL_MapRGB(target_->format, 0, 0, 0));
  updates_.assign(1, SDL_Rect{0, 0, target_->w, target_->h});
  SDL_Rect all{0, 0, width_, height_}, to{off_x_, off_y_, width_ * scale_, height_ * scale_};
  SDL_BlitScaled(frame_, &all, target_, &to);
  if (pointer_scale_ != 0 && pointer_scale_ != scale_) set_pointer(pointer_);
}

// A pointer is drawn as large as a desktop pixel shows on the host's screen.
void SdlDisplay::set_pointer(Pointer p) {
  if (restored_) return;
  pointer_ = p;
  if (pointer_scale_ != scale_) {
    for (SDL_Cursor*& c : pointers_)
      if (c) SDL_FreeCursor(c), c = nullptr;
    pointer_scale_ = scale_;
  }
  SDL_Cursor*& made = pointers_[static_cast<int>(p)];
  if (!made) {
    const sdl::PointerPicture pic = sdl::pointer_picture(p);
    const int w = static_cast<int>(pic.rows.front().size()), h = static_cast<int>(pic.rows.size()), s = scale_;
    SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, w * s, h * s, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!img) return;
    SDL_LockSurface(img);
    for (int y = 0; y < h * s; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(img->pixels) + static_cast<size_t>(y) * img->pitch);
      for (int x = 0; x < w * s; ++x) {
        const char c = pic.rows[static_cast<size_t>(y / s)][static_cast<size_t>(x / s)];
        row[x] = c == 'X' ? 0xFF000000u : c == '.' ? 0xFFFFFFFFu : 0x00000000u;
      }
    }
    SDL_UnlockSurface(img);
    made = SDL_CreateColorCursor(img, pic.hot_x * s + s / 2, pic.hot_y * s + s / 2);
    SDL_FreeSurface(img);
  }
  if (made) SDL_SetCursor(made);
}

void SdlDisplay::blit(const PixRect& r) {
  SDL_Rect from{r.x, r.y, r.w, r.h};
  SDL_Rect to{off_x_ + r.x * scale_, off_y_ + r.y * scale_, r.w * scale_, r.h * scale_};
  if (scale_ == 1) SDL_BlitSurface(frame_, &from, target_, &to);
  else SDL_BlitScaled(frame_, &from, target_, &to);  // nearest neighbour between surfaces
  updates_.push_back(SDL_Rect{off_x_ + r.x * scale_, off_y_ + r.y * scale_, r.w * scale_, r.h * scale_});
}

void SdlDisplay::to_desktop(int wx, int wy, int* x, int* y) const {
  *x = std::clamp((wx - off_x_) / scale_, 0, width_ - 1);
  *y = std::clamp((wy - off_y_) / scale_, 0, height_ - 1);
}

void SdlDisplay::present_pixels(const Framebuffer& fb, const std::vector<PixRect>& damage) {
  if (!frame_) return;
  if (surface_lost_) take_window_surface();
  if (!target_) return;
  SDL_LockSurface(frame_);
  for (const PixRect& r : damage) {
    if (r.w <= 0 || r.h <= 0) continue;
    for (int y = r.y; y < r.y + r.h; ++y)
      std::memcpy(static_cast<uint8_t*>(frame_->pixels) + static_cast<size_t>(y) * static_cast<size_t>(frame_->pitch) +
                      static_cast<size_t>(r.x) * 4,
                  fb.px.data() + static_cast<size_t>(y) * static_cast<size_t>(fb.width) + static_cast<size_t>(r.x),
                  static_cast<size_t>(r.w) * 4);
  }
  SDL_UnlockSurface(frame_);
  for (const PixRect& r : damage)
    if (r.w > 0 && r.h > 0) blit(r);
  // While the program writes without waiting for input, what it wrote still shows, a frame at
  // most every 16 ms.
  if (!damage.empty() && SDL_GetTicks64() - last_flush_ms_ >= 16) flush();
}

void SdlDisplay::flush() {
  if (!window_) return;
  if (surface_lost_) take_window_surface();
  if (target_ && !updates_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, updates_.data(), static_cast<int>(updates_.size()));
    for (const SDL_Rect& r : updates_) counters_.bytes_written += static_cast<uint64_t>(r.w) * static_cast<uint64_t>(r.h) * 4;
    updates_.clear();
    last_flush_ms_ = SDL_GetTicks64();
    ++counters_.flushes;
  }
  // Showing may have read events from the connection into SDL's queue, where the
  // connection's descriptor no longer shows them.
  SDL_PumpEvents();
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) raise_wake();
}

void SdlDisplay::bell() {
  if (!x_ || restored_) return;
  XBell(x_, 0);
  XFlush(x_);
}

void SdlDisplay::raise_wake() {
  uint64_t one = 1;
  ssize_t r = write(wake_fd_, &one, sizeof one);
  (void)r;
}

void SdlDisplay::clear_wake() {
  uint64_t v;
  ssize_t r = read(wake_fd_, &v, sizeof v);
  if (tick_fd_ >= 0) r = read(tick_fd_, &v, sizeof v);
  (void)r;
}

void SdlDisplay::translate(const SDL_Event& e) {
  InputEvent ev;
  switch (e.type) {
    case SDL_QUIT:
      // The host window's close button ends the desktop as SIGTERM does.
      std::raise(SIGTERM);
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESTORED)
        surface_lost_ = true;
      // Alt let go in another window (after the host's own Alt+Tab) opens no menu here.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) alt_alone_ = false;
      return;
    case SDL_KEYDOWN: {
      SDL_Keycode sym = e.key.keysym.sym;
      if (sym == SDLK_LALT || sym == SDLK_RALT) {
        if (!e.key.repeat) alt_alone_ = true;  // held down long, it is still Alt alone
        return;
      }
      alt_alone_ = false;
      swallow_text_ = false;
      if (sdl::key_from_press(e.key, &ev)) {
        swallow_text_ = (ev.mods & (MOD_CTRL | MOD_ALT)) != 0;
        pending_.push_back(ev);
      }
      return;
    }
    case SDL_KEYUP:
      if ((e.key.keysym.sym == SDLK_LALT || e.key.keysym.sym == SDLK_RALT) && alt_alone_) {
        // Alt pressed and let go alone opens the menu bar.
        alt_alone_ = false;
        ev.kind = InputEvent::Key;
        ev.vk = win::VK_MENU;
        pending_.push_back(ev);
      }
      return;
    case SDL_TEXTINPUT: {
      if (swallow_text_) return;
      InputEvent keys[32];
      int n = sdl::keys_from_text(e.text.text, keys, 32);
      for (int i = 0; i < n; ++i) pending_.push_back(keys[i]);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      alt_alone_ = false;
      ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown : InputEvent::MouseUp;
      ev.button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : 3;
      to_desktop(e.button.x, e.button.y, &ev.x, &ev.y);
      pending_.push_back(ev);
      return;
    case SDL_MOUSEMOTION:
      ev.kind = InputEvent::MouseMove;
      to_desktop(e.motion.x, e.motion.y, &ev.x, &ev.y);
      ev.button = (e.motion.state & SDL_BUTTON_LMASK) ? 1 : 0;
      pending_.push_back(ev);
      return;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.y == 0) return;
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      ev.kind = InputEvent::Wheel;
      to_desktop(mx, my, &ev.x, &ev.y);
      int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      ev.wheel = dy > 0 ? -1 : 1;
      pending_.push_back(ev);
      return;
    }
    default:
      return;
  }
}

bool SdlDisplay::read_input(InputEvent* ev) {
  if (!window_) return false;
  SDL_Event e;
  while (pending_.empty() && SDL_PollEvent(&e)) translate(e);
  if (pending_.empty()) {
    clear_wake();
    return false;
  }
  *ev = pending_.front();
  pending_.pop_front();
  if (!pending_.empty() || SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) raise_wake();
  return true;
}

// Also called on the end path of a crash signal, where SDL (holding its own locks) must not be
// entered: the window goes with the process's connection to the window system, so nothing is
// to be given back here.
void SdlDisplay::restore() { restored_ = true; }

}  // namespace

}  // namespace platform

extern "C" platform::PixelDisplay* tb_sdl_make_display(int width, int height, int scale,
                                                       platform::BitmapFont* font, std::string* why) {
  auto d = std::make_unique<platform::SdlDisplay>();
  if (!d->start(width, height, scale, std::move(*font), why)) return nullptr;
  return d.release();
}
