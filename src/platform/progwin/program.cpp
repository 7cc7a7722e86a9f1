// The list of started programs: their output read as it arrives (in large pieces, parsed at
// once), their ends noticed and reaped, the moment a new one is given to show itself, and the
// hang-up of those still running when their window closes or the desktop ends.
#include "platform/progwin/program.h"

#include <errno.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/children.h"
#include "platform/desktop_metrics.h"
#include "platform/event_loop.h"
#include "platform/frame_pacer.h"
#include "platform/message_queue.h"
#include "platform/platform_state.h"
#include "platform/progwin/answer_queue.h"
#include "platform/progwin/progwin.h"
#include "platform/progwin/pty.h"
#include "platform/wm/window_manager.h"

namespace platform {

namespace {

constexpr size_t kReadPiece = 64 * 1024;
// Reads per look, and the time a look may take: a flood still leaves room for the keyboard and
// the screen, as the message loop serves them between two looks.
constexpr int kPiecesPerLook = 64;
constexpr int64_t kLookMs = 4;
constexpr int kQuietStartMs = 200;
constexpr int kFrameMs = 16;
constexpr int kKillAfterMs = 2000;
constexpr size_t kScrollbackLines = 10000;
constexpr size_t kTitleMax = 127;

// The started programs. A program outlives the desktop it started on: its record stays until
// its end is taken (its reaping slot freed) or the desktop's end hangs it up. Never destroyed:
// the console library's exit handler pumps messages, which reach the programs.
std::vector<std::unique_ptr<Program>>& programs() {
  static auto* const list = new std::vector<std::unique_ptr<Program>>;
  return *list;
}

void close_master(Program* p) {
  if (p->pty_source) event_loop().remove(p->pty_source.get());
  if (p->master >= 0) ::close(p->master);
  p->master = -1;
  p->to_program.clear();
}

void close_pidfd(Program* p) {
  if (p->process_source) event_loop().remove(p->process_source.get());
  if (p->pidfd >= 0) ::close(p->pidfd);
  p->pidfd = -1;
}

// Reads what the program wrote; false when nothing was there.
bool read_output(Program* p, int pieces) {
  // Scratch for speed: every byte read is fed at once, so nothing in it matters between calls;
  // a plain array, it has no destructor to run before the exit handlers.
  static char buf[kReadPiece];
  bool got = false;
  int64_t looked = now_ms();
  const int64_t until = looked + kLookMs;
  for (int i = 0; i < pieces && p->master >= 0; ++i) {
    const ssize_t n = ::read(p->master, buf, sizeof buf);
    if (n > 0) {
      // A terminal hands over at most a few kilobytes a read: what came meanwhile is read on,
      // for as long as the look may last, unless the user typed: asked once a millisecond, so
      // a key waits at most that long behind a flood.
      p->term->feed(buf, static_cast<size_t>(n));
      p->wrote = got = true;
      const int64_t t = now_ms();
      if (t >= until) break;
      if (t != looked) {
        looked = t;
        if (event_loop().user_input_ready()) break;
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    // End of the terminal: every holder of its other end has gone.
    close_master(p);
  }
  if (got) {
    program_damage(p);
    // While the program takes the mouse, a press in its window is its own, not a selection.
    if (Window* w = wnd(p->hwnd)) w->takes_mouse = p->term->mouse_wanted();
  }
  return got;
}

void flush_input(Program* p) {
  while (!p->to_program.empty() && p->master >= 0) {
    const ssize_t n = ::write(p->master, p->to_program.data(), p->to_program.size());
    if (n > 0) {
      p->to_program.erase(0, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
}

// Reaps the program when it has ended; true when it did just now.
bool reap(Program* p) {
  if (!p->running) return false;
  int status = 0;
  if (!winexec_ended(p->pid, &status)) return false;
  p->running = false;
  p->wait_status = status;
  // The keys are the desktop's again: F10 and Alt open the menu bar of an ended program's window.
  if (Window* w = wnd(p->hwnd)) {
    w->takes_mouse = false;
    w->raw_keys = false;
  }
  close_pidfd(p);
  p->kill_at_ms = 0;
  // What it wrote before it ended is shown before its window says it ended.
  read_output(p, kPiecesPerLook * 4);
  if (p->hwnd) {
    SetWindowText(p->hwnd, p->title().c_str());
    program_damage(p);
  }
  return true;
}

void drop_finished() {
  auto& list = programs();
  for (auto it = list.begin(); it != list.end();) {
    Program* p = it->get();
    if (p->hwnd == 0 && !p->running) {
      close_master(p);
      close_pidfd(p);
      it = list.erase(it);
    } else {
      ++it;
    }
  }
}

bool droppable() {
  for (auto& up : programs())
    if (up->hwnd == 0 && !up->running) return true;
  return false;
}

// Milliseconds until the programs want a look although nothing arrived (-1 none).
int program_timeout_ms() {
  const int64_t t = now_ms();
  int64_t best = droppable() ? 0 : -1;
  auto take = [&](int64_t ms) { best = best < 0 ? std::max<int64_t>(0, ms) : std::min(best, std::max<int64_t>(0, ms)); };
  for (auto& up : programs()) {
    const Program* p = up.get();
    if (p->paint_pending && p->hwnd) take(p->last_paint_ms + kFrameMs - t);
    if (p->kill_at_ms) take(p->kill_at_ms - t);
  }
  return static_cast<int>(best);
}

void timed_work() {
  const int64_t t = now_ms();
  for (auto& up : programs()) {
    Program* p = up.get();
    if (p->running && p->kill_at_ms != 0 && t >= p->kill_at_ms) {
      pty_kill(p->pid);
      p->kill_at_ms = 0;
    }
    if (p->paint_pending && p->hwnd && t - p->last_paint_ms >= kFrameMs) {
      p->paint_pending = false;
      InvalidateRect(p->hwnd, nullptr, FALSE);
    }
  }
  drop_finished();
}

// What the program wrote, and room for the keys that wait to be written.
class PtySource final : public EventSource {
 public:
  explicit PtySource(Program* p) : p_(p) {}
  int fd() const override { return p_->master; }
  short events() const override {
    return static_cast<short>(POLLIN | (p_->to_program.empty() ? 0 : POLLOUT));
  }
  void ready(short revents) override {
    if (revents & POLLOUT) flush_input(p_);
    // A key the user gave this window in this round reaches the program before more of its
    // output is read (a Ctrl+C during a flood): the output waits in the terminal meanwhile.
    if (p_->hwnd != 0 && user_input_queued(mq(), p_->hwnd)) return;
    if ((revents & (POLLIN | POLLHUP | POLLERR)) && read_output(p_, kPiecesPerLook)) frame_output_arrived();
  }

 private:
  Program* p_;
};

// The process descriptor: readable once the program has ended.
class ProcessSource final : public EventSource {
 public:
  explicit ProcessSource(Program* p) : p_(p) {}
  int fd() const override { return p_->pidfd; }
  void ready(short) override { reap(p_); }

 private:
  Program* p_;
};

// The children's ends, as the reaper's pipe tells them (children.h): a program that has no
// process descriptor to wait on is reaped then.
class ChildExits final : public EventSource {
 public:
  int fd() const override { return child_exit_fd(); }
  void ready(short) override {
    drain_child_exits();
    for (auto& up : programs())
      if (up->running && up->pidfd < 0) reap(up.get());
  }
};

// The programs' deadlines: a frame's repaint held back, a hang-up's kill, a record to drop.
class ProgramDeadlines final : public EventSource {
 public:
  int timeout_ms() const override { return program_timeout_ms(); }
  void ready(short) override { timed_work(); }
};

void watch(Program* p) {
  PlatformState& st = platform_state();
  if (!st.child_exits) st.child_exits = std::make_unique<ChildExits>();
  if (!st.program_deadlines) st.program_deadlines = std::make_unique<ProgramDeadlines>();
  add_standing_source(st.child_exits.get());
  add_standing_source(st.program_deadlines.get());
  p->pty_source = std::make_unique<PtySource>(p);
  p->process_source = std::make_unique<ProcessSource>(p);
  if (p->master >= 0) event_loop().add(p->pty_source.get());
  if (p->pidfd >= 0) event_loop().add(p->process_source.get());
}

}  // namespace

std::string Program::title() const {
  if (running) return name;
  if (WIFSIGNALED(wait_status)) return name + " (signal " + std::to_string(WTERMSIG(wait_status)) + ")";
  const int code = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 0;
  return code == 0 ? name + " (finished)" : name + " (exit " + std::to_string(code) + ")";
}

Program* program_of(HWND hwnd) {
  if (hwnd == 0) return nullptr;
  for (auto& p : programs())
    if (p->hwnd == hwnd) return p.get();
  return nullptr;
}

void program_write(Program* p, const char* bytes, size_t len) {
  if (p->master < 0) return;
  p->to_program.append(bytes, len);
  flush_input(p);
}

void program_hangup(Program* p) {
  if (!p->running) return;
  pty_hangup(p->pid);
  p->kill_at_ms = now_ms() + kKillAfterMs;
}

void program_window_closed(Program* p) {
  p->hwnd = 0;
  // Nobody reads a closed window's terminal any more.
  if (!p->running) close_master(p);
}

void program_damage(Program* p) {
  if (!p->hwnd) return;
  if (now_ms() - p->last_paint_ms >= kFrameMs) {
    p->paint_pending = false;
    InvalidateRect(p->hwnd, nullptr, FALSE);
  } else {
    p->paint_pending = true;
  }
}

void program_text_size(int* cols, int* rows) {
  const Metrics& m = metrics();
  const int cx = std::max(1, m.cxFont), cy = std::max(1, m.cyFont);
  // An 80x24 terminal where the screen has room, less where it has not.
  const int room_x = (m.cxScreen - 2 * m.cxFrame - m.cxVScroll) / cx;
  const int room_y = (m.cyScreen - m.cyCaption - m.cyMenu - 2 * m.cyFrame - m.cyIcon) / cy;
  *cols = std::clamp(room_x, 1, 80);
  *rows = std::clamp(room_y, 1, 24);
}

void program_started(const std::string& cmdline, int master, pid_t pid) {
  auto up = std::make_unique<Program>();
  Program* p = up.get();
  p->name = cmdline.substr(0, kTitleMax);
  p->master = master;
  p->pid = pid;
  p->pidfd = pid_watch(pid);
  int cols = 80, rows = 24;
  program_text_size(&cols, &rows);
  p->term = std::make_unique<Terminal>(cols, rows, kScrollbackLines,
                                       [p](const char* b, size_t n) { program_write(p, b, n); });
  // A program that asks and never reads loses the answers past a few kilobytes.
  p->term->set_answer_sink([p](const char* b, size_t n) {
    if (p->master >= 0 && queue_answer(&p->to_program, b, n)) flush_input(p);
  });
  programs().push_back(std::move(up));
  watch(p);

  // The moment to show itself: output, or an end, or the time.
  const int64_t until = now_ms() + kQuietStartMs;
  bool slave_closed = false;
  while (!p->wrote && p->running) {
    const int64_t left = until - now_ms();
    if (left <= 0) break;
    pollfd fds[2];
    int n = 0;
    if (!slave_closed && p->master >= 0) fds[n++] = pollfd{p->master, POLLIN, 0};
    if (p->pidfd >= 0) fds[n++] = pollfd{p->pidfd, POLLIN, 0};
    const int wait = p->pidfd >= 0 ? static_cast<int>(left) : std::min<int>(static_cast<int>(left), 10);
    const int r = ::poll(fds, static_cast<nfds_t>(n), wait);
    if (r < 0 && errno != EINTR) break;
    if (n > 0 && fds[0].fd == p->master && (fds[0].revents & POLLIN)) read_output(p, 1);
    else if (n > 0 && fds[0].fd == p->master && (fds[0].revents & (POLLHUP | POLLERR))) slave_closed = true;
    reap(p);
  }
  if (!p->running && !p->wrote) {
    close_master(p);
    drop_finished();
    return;
  }
  program_create_window(p);
}

bool programs_exist() { return !programs().empty(); }

void program_paint_held() {
  for (auto& p : programs())
    if (p->paint_pending && p->hwnd) {
      p->paint_pending = false;
      InvalidateRect(p->hwnd, nullptr, FALSE);
      UpdateWindow(p->hwnd);
    }
}

int program_window_count() {
  int n = 0;
  for (auto& p : programs())
    if (p->hwnd && IsWindow(p->hwnd)) ++n;
  return n;
}

void program_end_all() {
  auto& list = programs();
  bool any = false;
  for (auto& p : list)
    if (p->running) {
      pty_hangup(p->pid);
      any = true;
    }
  // A short grace to take the hang-up; whatever still runs then is killed.
  for (int i = 0; any && i < 20; ++i) {
    any = false;
    for (auto& p : list) any = (p->running && !reap(p.get())) || any;
    if (any) ::poll(nullptr, 0, 5);
  }
  for (auto& p : list) {
    if (p->running) {
      pty_kill(p->pid);
      int status = 0;
      for (int i = 0; i < 100 && !winexec_ended(p->pid, &status); ++i) ::poll(nullptr, 0, 2);
      p->running = false;
    }
    close_master(p.get());
    close_pidfd(p.get());
  }
  list.clear();
}

}  // namespace platform

namespace win {

int GetRunningProgramCount() {
  int n = 0;
  for (auto& p : platform::programs())
    if (p->running && p->hwnd && IsWindow(p->hwnd)) ++n;
  return n;
}

void EndRunningPrograms() {
  // The handles first: closing a window runs its handlers, which may touch the list.
  std::vector<HWND> running;
  for (auto& p : platform::programs())
    if (p->running && p->hwnd && IsWindow(p->hwnd)) running.push_back(p->hwnd);
  for (HWND h : running) {
    platform::Program* p = platform::program_of(h);
    if (!p || !p->running) continue;
    platform::program_hangup(p);
    DestroyWindow(h);
  }
}

}  // namespace win
