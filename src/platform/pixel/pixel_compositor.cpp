#include "platform/pixel/pixel_compositor.h"

#include <algorithm>
#include <cstring>

#include "platform/event_loop.h"
#include "platform/pixel/look.h"

namespace platform {

namespace {

constexpr int kTileW = 32, kTileH = 16;
// The time the caret stays on, and then off, within one blink.
constexpr int kBlinkMs = 530;
constexpr int kFrameMs = 33;

bool same_rect(const win::RECT& a, const win::RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Copies rectangle r of one framebuffer into another of the same size.
void copy_rect(const Framebuffer& from, Framebuffer* to, const PixRect& r) {
  // Nothing is clipped here: r has to lie inside both framebuffers.
  for (int y = r.y; y < r.y + r.h; ++y) {
    size_t at = static_cast<size_t>(y) * static_cast<size_t>(from.width) + static_cast<size_t>(r.x);
    std::memcpy(to->px.data() + at, from.px.data() + at, static_cast<size_t>(r.w) * 4);
  }
}

PixRect to_pix(const win::RECT& r) { return PixRect{r.left, r.top, r.right - r.left, r.bottom - r.top}; }

}  // namespace

// Tiles where the scene differs from what is shown; runs of them along a row of tiles join
// into one rectangle. The shown picture takes the scene's pixels there.
void PixelCompositor::damage_tiles(std::vector<PixRect>* out) {
  const int w = scene_.width, h = scene_.height;
  for (int ty = 0; ty < h; ty += kTileH) {
    const int th = std::min(kTileH, h - ty);
    int run_start = -1;
    for (int tx = 0; tx <= w; tx += kTileW) {
      bool differs = false;
      if (tx < w) {
        const int tw = std::min(kTileW, w - tx);
        for (int y = ty; y < ty + th && !differs; ++y) {
          size_t at = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(tx);
          differs = std::memcmp(scene_.px.data() + at, shown_.px.data() + at, static_cast<size_t>(tw) * 4) != 0;
        }
      }
      if (differs && run_start < 0) run_start = tx;
      if (!differs && run_start >= 0) {
        PixRect r{run_start, ty, std::min(tx, w) - run_start, th};
        // Brings the shown picture up to date at once, so the next frame doesn't report this run
        // again.
        copy_rect(scene_, &shown_, r);
        out->push_back(r);
        run_start = -1;
      }
    }
  }
}

bool PixelCompositor::present_frame(Display*, const Metrics& m, bool changed, bool force) {
  PixelDisplay* d = display_;
  const bool damaged = changed;
  const int64_t now = now_ms();
  pending_ = pending_ || changed;
  if (!force && now - last_frame_ms_ < kFrameMs) return damaged;
  changed = pending_;
  pending_ = false;
  std::vector<PixRect> damage;
  if (scene_.width != m.cxScreen || scene_.height != m.cyScreen) {
    scene_.resize(m.cxScreen, m.cyScreen);
    shown_.resize(m.cxScreen, m.cyScreen);
    std::fill(shown_.px.begin(), shown_.px.end(), 0xFFFFFFFFu);  // no pixel matches: all is sent
    caret_drawn_ = false;
    changed = true;
  }
  // The caret shows right after it moves, then blinks.
  win::RECT caret{};
  bool caret_on = px::caret_rect(&caret);
  if (caret_on && !same_rect(caret, caret_at_)) {
    caret_at_ = caret;
    caret_moved_ms_ = now;
  }
  caret_on = caret_on && ((now - caret_moved_ms_) / kBlinkMs) % 2 == 0;
  const bool caret_changed = caret_on != caret_drawn_ || (caret_on && !same_rect(caret, caret_));
  if (caret_drawn_ && (changed || caret_changed)) {
    copy_rect(scene_, &shown_, to_pix(caret_));
    damage.push_back(to_pix(caret_));
    caret_drawn_ = false;
  }
  if (changed) {
    px::Canvas c(scene_, d->font());
    px::draw_scene(c, m);
    damage_tiles(&damage);
  }
  if (caret_on && !caret_drawn_) {
    px::Canvas c(shown_, d->font());
    c.xor_rect(caret);
    caret_ = caret;
    caret_drawn_ = true;
    damage.push_back(to_pix(caret));
  }
  // Frames are counted from the last one that showed something, so a change after quiet is
  // never held for a frame.
  if (!damage.empty()) {
    d->present_pixels(shown_, damage);
    last_frame_ms_ = now;
  }
  if (force) d->flush();
  return damaged;
}

bool PixelCompositor::save_shot(const std::string& path, std::string* why) {
  present(true);  // what the screen shows now, the latest changes included
  return write_png(shown_, path, why);
}

}  // namespace platform
