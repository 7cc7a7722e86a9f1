// The pieces of putlines while painting is off: each stored as addchars would store it, with the
// view's top kept as a line number and brought to the record only where a discard looks at it.
#include <cstring>

#include "winio/wnddata.h"

namespace winio {

namespace {

// Backspace and escape may move the view's top as they go back over a wrap point.
bool edits_view(const char* p, uint32_t n) {
  return std::memchr(p, '\b', n) != nullptr || std::memchr(p, 27, n) != nullptr;
}

void follow_column(WINIO_HWND wd, int x) { wd->xLeftOfWin = left_following(wd->xLeftOfWin, wd->xWinWidth, x); }

// Bulk storing past the block's size pays once the pieces are several blocks long; after a try
// that stopped short, the next waits this many blocks of pieces.
constexpr uint32_t kSkipBlocks = 2;
constexpr uint32_t kSkipBackoffBlocks = 4;

}  // namespace

void bring_view(WINIO_HWND wd, const ViewFollow& view) {
  if (view.top == wd->yTopOfWin) return;
  if (view.known_at) {
    wd->fpTopOfWin = view.top_at;
    wd->yTopOfWin = view.top;
  } else {
    set_view_top(wd, view.top);
  }
}

// Plain lines go in at once; below the room bound no other piece discards: it stores at most
// eight bytes for each of its bytes (a tab) and asks for at most its length and a tab.
void put_pieces(WINIO_HWND wd, const char* text, uint32_t from, uint32_t to, PieceCuts* cuts, ViewFollow* view,
                bool skip) {
  const uint32_t block = wd->bufsize;
  uint32_t skip_from = from;  // no bulk try before here
  for (uint32_t at = from, end; at < to; at = end) {
    if (skip && at >= skip_from && to - at >= kSkipBlocks * block && wd->fpCurr == fpBuffer + wd->bufused) {
      bring_view(wd, *view);
      const int32_t gone = wd->cLinesDiscarded;
      const uint32_t stop = append_past_buffer(wd, text, at, to, cuts);
      *view = ViewFollow{wd->yTopOfWin, wd->yWinHeight, wd->fpTopOfWin, true};
      // Nothing was left out (the pieces all fitted, or stopped short): bulk storing did not pay.
      if (wd->cLinesDiscarded == gone || stop - at < kSkipBlocks * block) skip_from = stop + kSkipBackoffBlocks * block;
      at = stop;
      if (at == to) break;
    }
    const uint32_t lim = cuts->after(at, to);
    const int y0 = wd->yCurrLine;
    at += append_plain_lines(wd, text + at, lim - at, view);
    // After a line end the write position was in column 0, then where the last piece left it.
    if (wd->yCurrLine != y0) follow_column(wd, 0);
    follow_column(wd, wd->xCurrPos);
    if (at == lim) {
      end = at;
      continue;
    }
    end = cuts->piece_end(text, at, lim);
    const uint32_t len = end - at;
    if (static_cast<uint64_t>(wd->bufused) + 9ull * len + 16 < wd->bufsize && !edits_view(text + at, len)) {
      append2buffer(wd, text + at, len);
    } else {
      bring_view(wd, *view);
      make_avail(wd, len);
      append2buffer(wd, text + at, len);
      view->top = wd->yTopOfWin;
    }
    // Line starts known before a discard have moved since; a top moved here is found by a walk.
    view->known_at = false;
    view->top = top_following(view->top, wd->yWinHeight, wd->yCurrLine);
    follow_column(wd, wd->xCurrPos);
  }
}

}  // namespace winio
