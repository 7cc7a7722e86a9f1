// The desktop's one wait. Whatever can wake the desktop registers itself here as a source: the
// display's input, each program's terminal and process, signals, the paste feed, the script
// driver, a client socket. The loop knows none of them by name: it waits on their descriptors
// for the nearest of their deadlines and gives each ready source its turn. Private to the
// platform.
#pragma once

#include <poll.h>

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
  // never, 0 at once.
  virtual int timeout_ms() const { return -1; }
  // Its turn: revents as the wait found them, 0 when its deadline came.
  virtual void ready(short revents) = 0;
};

class EventLoop {
 public:
  // A source stays registered until removed; adding or removing during a turn is safe (a
  // source removed meanwhile gets no turn).
  void add(EventSource* s);
  void remove(EventSource* s);
  // Waits until a source is ready or timeout_ms pass (-1: no bound but the sources'), then
  // gives every ready source its turn. Returns how many had one.
  int run_once(int timeout_ms);

 private:
  std::vector<EventSource*> sources_;
  std::vector<pollfd> fds_;
  std::vector<EventSource*> polled_;
  unsigned generation_ = 0;
};

// The desktop's loop (one per desktop, made with it).
EventLoop& event_loop();

}  // namespace platform
