// The desktop's one wait: one poll over every registered source's descriptor, bounded by the
// nearest of their deadlines, then each ready source's turn.
#include "platform/event_loop.h"

#include <errno.h>
#include <time.h>

#include <algorithm>

namespace platform {

namespace {

// Microseconds are kept so that a deadline can be compared exactly: in whole milliseconds, one
// reckoned from a rounded start could seem reached up to a millisecond early.
int64_t now_us() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

}  // namespace

int64_t now_ms() { return now_us() / 1000; }

void EventLoop::add(EventSource* s) {
  if (s != nullptr && !has(s)) sources_.push_back(s);
}

// The source is blanked, not erased, in the lists being walked: each list runs parallel to its
// revents, so its positions must not shift under give_turns.
void EventLoop::remove(EventSource* s) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
  for (Turns* t : walking_) std::replace(t->begin(), t->end(), s, static_cast<EventSource*>(nullptr));
}

bool EventLoop::has(const EventSource* s) const {
  return std::find(sources_.begin(), sources_.end(), s) != sources_.end();
}

// Turns nest when a source's turn runs the loop again, so each walk registers its own list in
// walking_ for remove() to reach. Blanked entries are skipped and not counted.
int EventLoop::give_turns(Turns* turns, const std::vector<short>& revents) {
  walking_.push_back(turns);
  int n = 0;
  for (size_t i = 0; i < turns->size(); ++i) {
    EventSource* s = (*turns)[i];
    if (s == nullptr) continue;
    ++n;
    s->ready(revents[i]);
  }
  walking_.erase(std::find(walking_.begin(), walking_.end(), turns));
  return n;
}

int EventLoop::run_once(int timeout_ms) {
  // Every source asked now, before the wait; the list may change during the turns.
  const Turns asked = sources_;
  std::vector<pollfd> fds;
  // SIZE_MAX marks a source without a descriptor in this wait, and -1 in due_us one without a
  // deadline.
  std::vector<size_t> fd_of(asked.size(), SIZE_MAX);
  std::vector<int64_t> due_us(asked.size(), -1);
  const int64_t start = now_us();
  int timeout = timeout_ms;
  for (size_t i = 0; i < asked.size(); ++i) {
    EventSource* s = asked[i];
    if (s->idle()) continue;
    const int fd = s->fd();
    if (fd >= 0) {
      fd_of[i] = fds.size();
      fds.push_back(pollfd{fd, s->events(), 0});
    }
    const int t = s->timeout_ms();
    if (t < 0) continue;
    // With start at 5,000,300 and t = 16 the source is due at 5,016,300; if another's descriptor
    // ends the wait at 5,010,000, it gets no turn this time.
    due_us[i] = start + static_cast<int64_t>(t) * 1000;
    if (timeout < 0 || t < timeout) timeout = t;
  }
  if (fds.empty() && timeout < 0) return -1;
  const int r = ::poll(fds.data(), static_cast<nfds_t>(fds.size()), timeout);
  // An interrupted wait still goes on to the turns: every revents is 0 then, but deadlines may
  // have passed and after_signal sources are served. Other poll errors give no turns.
  const bool interrupted = r < 0 && errno == EINTR;
  if (r < 0 && !interrupted) return 0;

  const int64_t now = now_us();
  Turns turns;
  std::vector<short> revents;
  for (size_t i = 0; i < asked.size(); ++i) {
    EventSource* s = asked[i];
    if (s->idle() || !has(s)) continue;
    const short got = fd_of[i] != SIZE_MAX ? fds[fd_of[i]].revents : 0;
    const bool due = due_us[i] >= 0 && now >= due_us[i];
    if (got != 0 || due || (interrupted && s->after_signal())) {
      turns.push_back(s);
      revents.push_back(got);
    }
  }
  return give_turns(&turns, revents);
}

bool EventLoop::idle_waiting() const {
  return std::any_of(sources_.begin(), sources_.end(),
                     [](const EventSource* s) { return s->idle() && s->timeout_ms() == 0; });
}

// Sources that come last are gathered apart and take the round only when the first list is empty.
// No descriptor was polled, so each turn gets revents 0.
int EventLoop::run_idle() {
  Turns turns, last;
  for (EventSource* s : sources_)
    if (s->idle() && s->timeout_ms() == 0) (s->idle_last() ? last : turns).push_back(s);
  if (turns.empty()) turns.swap(last);
  return give_turns(&turns, std::vector<short>(turns.size(), 0));
}

int EventLoop::run_urgent() {
  Turns turns;
  for (EventSource* s : sources_)
    if (s->urgent() && s->timeout_ms() == 0) turns.push_back(s);
  if (turns.empty()) return 0;
  return give_turns(&turns, std::vector<short>(turns.size(), 0));
}

// A due source answers without a system call; otherwise one poll with timeout 0 looks at all
// user-input descriptors together. A failed poll counts as nothing ready.
bool EventLoop::user_input_ready() const {
  std::vector<pollfd> fds;
  for (const EventSource* s : sources_) {
    if (!s->user_input()) continue;
    if (s->timeout_ms() == 0) return true;
    if (s->fd() >= 0) fds.push_back(pollfd{s->fd(), s->events(), 0});
  }
  if (fds.empty()) return false;
  return ::poll(fds.data(), static_cast<nfds_t>(fds.size()), 0) > 0;
}

}  // namespace platform
