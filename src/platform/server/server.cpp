// The persistent desktop's server: the listening socket and each connection are sources of the
// desktop's event loop. A connection first says who it is (Hello with the terminal's
// descriptors, or Query) within a deadline; the attached client then only forwards resizes,
// and its going (or its terminal's hang-up) detaches the desktop.
#include "platform/server/server.h"

#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/desktop.h"
#include "platform/display/display.h"
#include "platform/display/tty_display.h"
#include "platform/display_input.h"
#include "platform/event_loop.h"
#include "platform/server/null_display.h"
#include "platform/server/protocol.h"

namespace platform::server {

namespace {

constexpr int kHandshakeMs = 2000;   // a connection that says nothing by then is dropped
constexpr size_t kMaxPending = 16;   // connections still to say who they are
constexpr size_t kMaxFds = 2;        // the terminal's input and output

int64_t mono_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void send_message(int fd, const Message& m) {
  const std::string bytes = encode_message(m);
  // Small enough for any socket buffer; a peer that went away is no error of the desktop's.
  ssize_t r = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  (void)r;
}

class Server;

class Conn final : public EventSource {
 public:
  Conn(Server* s, int fd) : server_(s), fd_(fd), deadline_(mono_ms() + kHandshakeMs) {}
  ~Conn() override {
    for (int f : fds_) ::close(f);
    ::close(fd_);
  }
  int fd() const override { return fd_; }
  int timeout_ms() const override {
    return attached_ ? -1 : static_cast<int>(std::max<int64_t>(0, deadline_ - mono_ms()));
  }
  void ready(short revents) override;
  int sock() const { return fd_; }
  void set_attached() { attached_ = true; }
  void set_dropped() { dropped_ = true; }
  // The terminal's descriptors that came with the Hello, handed over.
  std::vector<int> take_fds() { return std::move(fds_); }

 private:
  // Reads what has come; false when the peer closed or spoke out of bounds.
  bool receive();

  Server* server_;
  int fd_;
  int64_t deadline_;
  bool attached_ = false;
  bool dropped_ = false;
  std::string in_;
  std::vector<int> fds_;
};

class Server final : public EventSource {
 public:
  Server(int fd, std::string path) : fd_(fd), path_(std::move(path)), started_(::time(nullptr)) {}
  int fd() const override { return fd_; }
  void ready(short revents) override;

  void message(Conn* c, const Message& m);
  void drop(Conn* c);
  void detach(bool tell);
  void ended(int status);

 private:
  void attach(Conn* c, const Message& hello);
  // Frees what was dropped; never the source whose turn it is.
  void reap(const EventSource* turn);

  int fd_;
  std::string path_;
  time_t started_;
  std::vector<std::unique_ptr<Conn>> conns_;
  std::vector<std::unique_ptr<Conn>> dead_;
  Conn* client_ = nullptr;
  // Displays given back: freed at a later turn, outside any call of theirs.
  std::vector<std::unique_ptr<Display>> retired_;
};

bool Conn::receive() {
  // What is held never exceeds the longest message there is: more than that unread is out of
  // bounds whatever it is.
  constexpr size_t kMaxHeld = kHeaderSize + kMaxPayload;
  char buf[kMaxHeld];
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
  for (;;) {
    if (in_.size() >= kMaxHeld) return false;
    iovec iov{buf, kMaxHeld - in_.size()};
    msghdr mh{};
    mh.msg_iov = &iov;
    mh.msg_iovlen = 1;
    mh.msg_control = control;
    mh.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(fd_, &mh, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    for (cmsghdr* c = CMSG_FIRSTHDR(&mh); c; c = CMSG_NXTHDR(&mh, c)) {
      if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
      const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      for (size_t i = 0; i < count; ++i) {
        int f;
        std::memcpy(&f, CMSG_DATA(c) + i * sizeof(int), sizeof f);
        fds_.push_back(f);  // kept so the destructor closes every one
      }
    }
    if ((mh.msg_flags & MSG_CTRUNC) || fds_.size() > kMaxFds) return false;
    if (n == 0) return false;
    in_.append(buf, static_cast<size_t>(n));
  }
}

void Conn::ready(short revents) {
  if (revents == 0) {  // the handshake's deadline
    if (!attached_) server_->drop(this);
    return;
  }
  const bool open = receive();
  size_t at = 0;
  while (at < in_.size()) {
    Message m;
    size_t used = 0;
    const Parse p = parse_message(in_.data() + at, in_.size() - at, &m, &used);
    if (p == Parse::NeedMore) break;
    if (p == Parse::Bad) {
      server_->drop(this);
      return;
    }
    at += used;
    server_->message(this, m);
    if (dropped_) return;  // answered, refused or taken over: freed at a later turn
  }
  in_.erase(0, at);
  if (!open) server_->drop(this);
}

void Server::ready(short) {
  reap(this);
  std::string why;
  const int fd = accept_peer(fd_, &why);
  if (fd < 0) return;
  if (conns_.size() >= kMaxPending + 1) {
    ::close(fd);
    return;
  }
  conns_.push_back(std::make_unique<Conn>(this, fd));
  event_loop().add(conns_.back().get());
}

void Server::reap(const EventSource* turn) {
  std::erase_if(dead_, [&](const std::unique_ptr<Conn>& c) { return c.get() != turn; });
  retired_.clear();
}

void Server::drop(Conn* c) {
  if (c == client_) {
    detach(false);
    return;
  }
  event_loop().remove(c);
  c->set_dropped();
  // The peer hears the end now; the connection's memory goes at a later turn.
  ::shutdown(c->sock(), SHUT_RDWR);
  for (auto it = conns_.begin(); it != conns_.end(); ++it)
    if (it->get() == c) {
      dead_.push_back(std::move(*it));
      conns_.erase(it);
      break;
    }
}

void Server::message(Conn* c, const Message& m) {
  reap(c);
  switch (m.type) {
    case MsgType::Query: {
      Message info;
      info.type = MsgType::Info;
      info.pid = static_cast<uint32_t>(::getpid());
      info.windows = static_cast<uint32_t>(window_count());
      info.attached = client_ != nullptr;
      info.started = static_cast<int64_t>(started_);
      send_message(c->sock(), info);
      if (c != client_) drop(c);
      break;
    }
    case MsgType::Hello:
      if (c != client_) attach(c, m);
      break;
    case MsgType::Resize:
      if (c != client_) {
        drop(c);
        break;
      }
      if (Display* d = display()) {
        d->size_changed();
        pump_display_input();
      }
      break;
    default: drop(c); break;  // a server's word from a client
  }
}

void Server::attach(Conn* c, const Message& hello) {
  std::vector<int> fds = c->take_fds();
  const auto refuse = [&](const std::string& why) {
    for (int f : fds) ::close(f);
    Message r;
    r.type = MsgType::Refused;
    r.text = why;
    send_message(c->sock(), r);
    drop(c);
  };
  if (fds.size() != 2 || !::isatty(fds[0]) || !::isatty(fds[1])) {
    refuse("the descriptors passed are not a terminal's");
    return;
  }
  // The earlier terminal is given back before its client hears, so that its line comes on a
  // terminal in its normal mode.
  if (client_) {
    display()->restore();
    Message t;
    t.type = MsgType::TakenOver;
    send_message(client_->sock(), t);
    Conn* old = client_;
    client_ = nullptr;
    drop(old);
  }
  // The terminal display reads the terminal's type and locale from the environment.
  for (const char* name : kPassedEnv) ::unsetenv(name);
  ::unsetenv("LINES");
  ::unsetenv("COLUMNS");
  for (const auto& [name, value] : hello.env) ::setenv(name.c_str(), value.c_str(), 1);
  std::string why;
  std::unique_ptr<Display> d = make_tty_display_on(fds[0], fds[1], &why);
  for (int f : fds) ::close(f);
  fds.clear();
  if (!d) {
    const int cols = display()->cols(), rows = display()->rows();
    retired_.push_back(replace_display(std::make_unique<NullDisplay>(cols, rows)));
    refuse(why);
    return;
  }
  retired_.push_back(replace_display(std::move(d)));
  client_ = c;
  c->set_attached();
}

void Server::detach(bool tell) {
  Conn* c = client_;
  if (!c) return;
  client_ = nullptr;
  Display* d = display();
  const int cols = d->cols(), rows = d->rows();
  d->restore();
  retired_.push_back(replace_display(std::make_unique<NullDisplay>(cols, rows)));
  if (tell) {
    Message m;
    m.type = MsgType::Detached;
    send_message(c->sock(), m);
  }
  drop(c);
}

void Server::ended(int status) {
  ::unlink(path_.c_str());
  if (client_) {
    Message m;
    m.type = MsgType::Ended;
    m.status = status;
    send_message(client_->sock(), m);
  }
}

}  // namespace

void serve_desktop(int listen_fd, const std::string& socket_path) {
  // Lives as long as the process: the end hook runs while the process ends.
  static Server* server = new Server(listen_fd, socket_path);
  event_loop().add(server);
  set_detach_hook([] { server->detach(true); });
  set_end_hook([](int status) { server->ended(status); });
}

}  // namespace platform::server
