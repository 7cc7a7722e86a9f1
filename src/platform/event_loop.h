// The desktop's one wait. Whatever can wake the desktop registers itself here as a source: the
// display's input, each program's terminal and process, signals, the paste feed, the script
// driver, a client socket. The loop knows none of them by name: it waits on their descriptors
// for the nearest of their deadlines and gives each ready source its turn. Private to the
// platform.
#pragma once

#include <poll.h>

#include <cstdint>
#include <vector>

namespace platform {

class EventSource {
 public:
  virtual ~EventSource() = default;
  // The descriptor to wait on (-1 none) and the poll events wanted of it; asked before every
  // wait, so a source may change them (POLLOUT only while it has something to write).
  virtual int fd() const { return -1; }
  virtual short events() const { return POLLIN; }
  // Milliseconds until the source wants its turn although its descriptor stays quiet: -1
  // never, 0 at once (more is waiting: the wait does not block).
  virtual int timeout_ms() const { return -1; }
  // Its turn: revents as the wait found them, 0 when its deadline came.
  virtual void ready(short revents) = 0;

  // An idle source (the headless user) acts only when nothing else is pending: run_once never
  // serves it; run_idle does, when its timeout_ms() is 0.
  virtual bool idle() const { return false; }
  // An idle source that comes last: its turn comes only in a round where no other idle source
  // wants one (the turn that ends a headless run once its user has nothing more to do).
  virtual bool idle_last() const { return false; }
  // An urgent source is also looked at when the program looks for messages without waiting
  // (run_urgent): its turn comes there when its timeout_ms() is 0. The check costs no system
  // call, so the busy paths can afford it at every look.
  virtual bool urgent() const { return false; }
  // A signal that interrupts the wait may have changed what the source holds (a terminal
  // resize is read as input): such a source gets a turn (revents 0) after an interrupted wait.
  virtual bool after_signal() const { return false; }
  // The user's input: a long turn of another source (a flood of a program's output) asks
  // user_input_ready as it goes and ends early, so a key never waits behind it for long.
  virtual bool user_input() const { return false; }
};

class EventLoop {
 public:
  // A source stays registered until removed; adding or removing during a turn is safe (a
  // source removed meanwhile gets no turn; one added meanwhile waits for the next wait).
  // Adding a source twice registers it once; removing one that is not registered does nothing.
  void add(EventSource* s);
  void remove(EventSource* s);
  bool has(const EventSource* s) const;
  // Waits until a source is ready or timeout_ms pass (-1: no bound but the sources'), then
  // gives every ready source its turn, in the order they were added. Returns how many had
  // one; -1 without waiting when nothing could ever end the wait (no descriptor, no deadline).
  int run_once(int timeout_ms);
  // Whether an idle source wants its turn, and that turn for each such source (those that come
  // last only when no other wants one); how many.
  bool idle_waiting() const;
  int run_idle();
  // The turns of urgent sources that are due; how many. Never waits, never calls the system.
  int run_urgent();
  // Whether a user-input source has something to read or is due now: one poll without
  // waiting, for a long turn to ask now and then.
  bool user_input_ready() const;

 private:
  using Turns = std::vector<EventSource*>;
  int give_turns(Turns* turns, const std::vector<short>& revents);

  std::vector<EventSource*> sources_;
  // The turn lists being walked (turns nest: a turn may wait for messages itself); a removed
  // source is blanked in each.
  std::vector<Turns*> walking_;
};

// The monotonic clock that every deadline of the desktop is reckoned by, in milliseconds.
int64_t now_ms();

// The desktop's loop (one per desktop, made with it).
EventLoop& event_loop();
// A source of the whole process rather than of one desktop (signals, the child-exit pipe, the
// display's input of whichever desktop is current): added to the current desktop's loop and
// to the loop of every desktop made later. It lives for the rest of the process.
void add_standing_source(EventSource* s);

}  // namespace platform
