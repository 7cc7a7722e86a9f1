/*
 * Attaches the user's terminal to a desktop's server over a Unix socket, and asks running servers
 * for their --list lines. desktop_main connects first and starts a server when that fails; the
 * process then either becomes the server and returns -1, or connects again and goes on into
 * attach_terminal. There the terminal's descriptors go over with the Hello, after which this
 * process sends Resize messages and waits for the word that ends the attachment.
 */
#include "app/desktop_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/desktop_names.h"
#include "app/options.h"
#include "app/desktop_start.h"
#include "platform/server/protocol.h"

namespace app {

namespace {

using platform::server::Message;
using platform::server::MsgType;
using platform::server::Parse;

// Read end first, write end second; global because a signal handler is given no context.
// attach_terminal fills it before installing on_winch.
int winch_pipe[2] = {-1, -1};

void on_winch(int) {
  // write may change errno, and the interrupted code may be about to test its own.
  const int saved = errno;
  char c = 1;
  // The pipe is non-blocking, so a full one drops the byte instead of hanging the handler; the
  // bytes already waiting will wake the loop just as well.
  ssize_t r = ::write(winch_pipe[1], &c, 1);
  (void)r;
  errno = saved;
}

void terminal_size(int* cols, int* rows) {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    *cols = ws.ws_col;
    *rows = ws.ws_row;
  } else {
    *cols = 80;
    *rows = 25;
  }
}

bool send_all(int fd, const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

// The Hello with the terminal's two descriptors riding along.
bool send_hello(int sock) {
  Message hello;
  hello.type = MsgType::Hello;
  terminal_size(&hello.cols, &hello.rows);
  for (const char* name : platform::server::kPassedEnv)
    if (const char* v = std::getenv(name)) hello.env.emplace_back(name, v);
  const std::string bytes = platform::server::encode_message(hello);
  if (bytes.empty()) return false;
  iovec iov{const_cast<char*>(bytes.data()), bytes.size()};
  // CMSG_SPACE counts the padding the buffer needs, while cmsg_len below takes CMSG_LEN, without
  // trailing padding. The array must be aligned for the cmsghdr written into it.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 2)] = {};
  msghdr mh{};
  mh.msg_iov = &iov;
  mh.msg_iovlen = 1;
  mh.msg_control = control;
  mh.msg_controllen = sizeof control;
  cmsghdr* c = CMSG_FIRSTHDR(&mh);
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_RIGHTS;
  c->cmsg_len = CMSG_LEN(sizeof(int) * 2);
  const int fds[2] = {STDIN_FILENO, STDOUT_FILENO};
  std::memcpy(CMSG_DATA(c), fds, sizeof fds);
  ssize_t n;
  while ((n = ::sendmsg(sock, &mh, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
  }
  if (n < 0) return false;
  // The descriptors went with the first sendmsg. If it took 100 of 300 bytes, the other 200 follow
  // as plain data, so the descriptors are not passed twice.
  return send_all(sock, bytes.substr(static_cast<size_t>(n)));
}

// Reads the next message; false at the end of the connection or on a word out of bounds.
bool next_message(int sock, std::string* in, Message* m, int timeout_ms) {
  // Parses before it waits, since an earlier read may have left a whole message in the buffer. The
  // timeout applies to each poll anew: a peer that sends in pieces can take longer than timeout_ms
  // in total.
  for (;;) {
    size_t used = 0;
    const Parse p = platform::server::parse_message(in->data(), in->size(), m, &used);
    if (p == Parse::Bad) return false;
    if (p == Parse::Ok) {
      in->erase(0, used);
      return true;
    }
    pollfd pf{sock, POLLIN, 0};
    const int r = ::poll(&pf, 1, timeout_ms);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    char buf[4096];
    const ssize_t n = ::read(sock, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    in->append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

int attach_terminal(int sock, const std::string& name) {
  termios saved{};
  const bool have_tio = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  // Made before the handler is installed, which would otherwise write to descriptor -1.
  if (::pipe2(winch_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::fprintf(stderr, "tarnbeck: pipe: %s\n", std::strerror(errno));
    return 1;
  }
  struct sigaction sa {};
  sa.sa_handler = on_winch;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, nullptr);
  // The handler is in place before the size is measured for the Hello, so a resize in between
  // leaves a byte in the pipe and is sent as a Resize later.
  if (!send_hello(sock)) {
    std::fprintf(stderr, "tarnbeck: desktop %s: cannot pass the terminal\n", name.c_str());
    return 1;
  }
  std::string in;
  for (;;) {
    pollfd fds[2] = {{sock, POLLIN, 0}, {winch_pipe[0], POLLIN, 0}};
    const int r = ::poll(fds, 2, -1);
    if (r < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents & POLLIN) {
      char buf[64];
      // Empties the pipe until read fails with EAGAIN: five signals in a row become one Resize
      // carrying the size as it is now.
      while (::read(winch_pipe[0], buf, sizeof buf) > 0) {
      }
      Message m;
      m.type = MsgType::Resize;
      terminal_size(&m.cols, &m.rows);
      send_all(sock, platform::server::encode_message(m));
    }
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char buf[4096];
    const ssize_t n = ::read(sock, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    in.append(buf, static_cast<size_t>(n));
    Message m;
    size_t used = 0;
    Parse p;
    bool bad = false;
    // One read may bring several messages or a part of one; a part stays in the buffer until more
    // bytes arrive.
    while ((p = platform::server::parse_message(in.data(), in.size(), &m, &used)) == Parse::Ok) {
      in.erase(0, used);
      switch (m.type) {
        case MsgType::Ended: return m.status;
        case MsgType::TakenOver:
          std::printf("tarnbeck: desktop %s attached elsewhere\n", name.c_str());
          return 0;
        case MsgType::Detached:
          std::printf("tarnbeck: detached from desktop %s\n", name.c_str());
          return 0;
        case MsgType::Refused:
          std::fprintf(stderr, "tarnbeck: desktop %s: %s\n", name.c_str(), m.text.c_str());
          return 2;
        default: bad = true; break;
      }
      // The break in the switch leaves the switch alone, so the flag carries the decision out of
      // both loops.
      if (bad) break;
    }
    if (bad || p == Parse::Bad) break;
  }
  // The server went away without a word: the terminal is put back as it was found.
  if (have_tio) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  std::fprintf(stderr, "tarnbeck: desktop %s went away\n", name.c_str());
  return 1;
}

std::string list_line(const std::string& name, unsigned pid, unsigned windows, bool attached,
                      time_t started) {
  char when[64] = "?";
  tm local{};
  if (::localtime_r(&started, &local)) std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
  return name + " " + std::to_string(pid) + " " + std::to_string(windows) + " " +
         (attached ? "attached" : "detached") + " " + when;
}

int list_desktops() {
  const std::string dir = socket_dir_path();
  bool missing = false;
  std::string why;
  const int dir_fd = open_socket_dir(dir, false, &missing, &why);
  if (dir_fd < 0) {
    if (missing) return 0;
    std::fprintf(stderr, "tarnbeck: %s\n", why.c_str());
    return 1;
  }
  for (const std::string& name : socket_names(dir_fd)) {
    std::string bad;
    if (!valid_desktop_name(name, &bad)) continue;
    const int sock = connect_desktop(dir + "/" + name);
    if (sock < 0) continue;  // stale: cleared by the next start of that name
    Message q;
    q.type = MsgType::Query;
    Message info;
    std::string in;
    // A server that gives no Info within the wait is left out, and the listing goes on with the
    // next name.
    if (send_all(sock, platform::server::encode_message(q)) && next_message(sock, &in, &info, 2000) &&
        info.type == MsgType::Info)
      std::printf("%s\n", list_line(name, info.pid, info.windows, info.attached,
                                    static_cast<time_t>(info.started)).c_str());
    ::close(sock);
  }
  ::close(dir_fd);
  return 0;
}

int desktop_main(const Options& o, int* listen_fd, std::string* socket_path, int* cols, int* rows) {
  std::string why;
  if (!valid_desktop_name(o.desktop, &why)) {
    std::fprintf(stderr, "tarnbeck: %s\n", why.c_str());
    return 2;
  }
  const bool terminal = ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
  const std::string dir = socket_dir_path();
  bool missing = false;
  const int dir_fd = open_socket_dir(dir, true, &missing, &why);
  if (dir_fd < 0) {
    std::fprintf(stderr, "tarnbeck: %s\n", why.c_str());
    return 2;
  }
  const std::string path = dir + "/" + o.desktop;
  int sock = connect_desktop(path);
  // Holds for a desktop that was running before this call; cleared below when this call starts the
  // server.
  bool refuse_options = o.shapes_desktop;
  if (sock < 0) {
    if (!terminal && !o.detached) {
      std::fprintf(stderr, "tarnbeck: --desktop needs a terminal on standard input and output (or --detached)\n");
      return 2;
    }
    if (terminal) {
      terminal_size(cols, rows);
    } else {
      *cols = 80;
      *rows = 25;
    }
    // --screen counts for a detached start: on a 120x40 terminal, a --screen of 100x30 gives
    // 100x30 with --detached and 120x40 without.
    if (o.screen_cols && (!terminal || o.detached)) {
      *cols = o.screen_cols;
      *rows = o.screen_rows;
    }
    const ServerStart s = start_server(dir_fd, path);
    switch (s.kind) {
      case ServerStart::Server:
        *listen_fd = s.listen_fd;
        *socket_path = path;
        // This is the new process forked in start_server: it goes back to the caller to run the
        // desktop, while the user's own process gets Started and carries on.
        return -1;
      case ServerStart::Failed:
        std::fprintf(stderr, "tarnbeck: desktop %s: %s\n", o.desktop.c_str(), s.why.c_str());
        return 1;
      case ServerStart::Started:
        if (o.detached) return 0;
        refuse_options = false;  // they shaped the desktop just started
        break;
      // refuse_options stays as it was: the other start shaped this desktop, not these options.
      case ServerStart::Running: break;
    }
    sock = connect_desktop(path);
    if (sock < 0) {
      std::fprintf(stderr, "tarnbeck: desktop %s cannot be reached\n", o.desktop.c_str());
      return 1;
    }
  }
  ::close(dir_fd);
  // Tested before --detached, so a running desktop given both answers with status 2, not 1.
  if (refuse_options) {
    std::fprintf(stderr, "tarnbeck: desktop %s is running: options shape a new desktop only\n",
                 o.desktop.c_str());
    return 2;
  }
  if (o.detached) {
    std::fprintf(stderr, "tarnbeck: desktop %s is running already\n", o.desktop.c_str());
    return 1;
  }
  if (!terminal) {
    std::fprintf(stderr, "tarnbeck: --desktop needs a terminal on standard input and output\n");
    return 2;
  }
  const int status = attach_terminal(sock, o.desktop);
  ::close(sock);
  return status;
}

}  // namespace app
