// The desktop's socket: one server binds it and a second finds it taken, a stale socket (its
// server gone) is cleared, nothing else in its place is, and a peer of another user is refused.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "app/desktop_client.h"
#include "app/desktop_start.h"
#include "platform/server/server.h"
#include "support/temp_dir.h"

namespace {

class DesktopSocket : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_fd_ = ::open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dir_fd_, 0);
  }
  void TearDown() override { ::close(dir_fd_); }
  std::string path(const char* rel) const { return (dir_.path() / rel).string(); }
  support::TempDir dir_{"/tmp/tb_socket_test."};
  int dir_fd_ = -1;
};

TEST_F(DesktopSocket, TheFirstBindWinsTheSecondFindsItRunning) {
  bool running = true;
  std::string why;
  const int first = app::bind_desktop_socket(dir_fd_, path("d"), &running, &why);
  ASSERT_GE(first, 0) << why;
  EXPECT_FALSE(running);
  const int second = app::bind_desktop_socket(dir_fd_, path("d"), &running, &why);
  EXPECT_EQ(second, -1);
  EXPECT_TRUE(running);
  const int client = app::connect_desktop(path("d"));
  EXPECT_GE(client, 0);
  ::close(client);
  ::close(first);
}

TEST_F(DesktopSocket, AStaleSocketIsCleared) {
  bool running = true;
  std::string why;
  // A server that went without removing its socket.
  const int gone = app::bind_desktop_socket(dir_fd_, path("d"), &running, &why);
  ASSERT_GE(gone, 0) << why;
  ::close(gone);
  ASSERT_TRUE(support::fs::exists(path("d")));
  EXPECT_EQ(app::connect_desktop(path("d")), -1);
  const int fresh = app::bind_desktop_socket(dir_fd_, path("d"), &running, &why);
  ASSERT_GE(fresh, 0) << why;
  EXPECT_FALSE(running);
  const int client = app::connect_desktop(path("d"));
  EXPECT_GE(client, 0);
  ::close(client);
  ::close(fresh);
}

TEST_F(DesktopSocket, AFileInThePlaceOfTheSocketIsKept) {
  support::write_file(path("d"), "mine");
  bool running = true;
  std::string why;
  EXPECT_EQ(app::bind_desktop_socket(dir_fd_, path("d"), &running, &why), -1);
  EXPECT_FALSE(running);
  EXPECT_EQ(support::read_file(path("d")), "mine");
}

// A listening socket in the abstract namespace, reachable by any user, so that only the
// server's own check can refuse a peer.
int abstract_listener(sockaddr_un* a) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  *a = sockaddr_un{};
  a->sun_family = AF_UNIX;
  const std::string name = "tb-peer-test-" + std::to_string(::getpid());
  std::memcpy(a->sun_path + 1, name.data(), name.size());
  if (::bind(fd, reinterpret_cast<sockaddr*>(a), sizeof *a) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Connects from a child running as uid; the child waits for the server's verdict (the
// connection closed, or kept) and exits 0 when it was closed.
pid_t connect_as(uid_t uid, const sockaddr_un& a) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (uid != ::getuid() && (::setgid(uid) != 0 || ::setuid(uid) != 0)) _exit(3);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) _exit(4);
  pollfd p{fd, POLLIN, 0};
  char c;
  _exit(::poll(&p, 1, 3000) == 1 && ::read(fd, &c, 1) == 0 ? 0 : 1);
}

int accept_within(int listen_fd, std::string* why) {
  pollfd p{listen_fd, POLLIN, 0};
  if (::poll(&p, 1, 3000) != 1) return -2;
  return platform::server::accept_peer(listen_fd, why);
}

TEST(DesktopPeer, AnotherUserIsRefusedThisUserTaken) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  sockaddr_un a;
  const int listen_fd = abstract_listener(&a);
  ASSERT_GE(listen_fd, 0);

  const pid_t nobody = connect_as(65534, a);
  std::string why;
  EXPECT_EQ(accept_within(listen_fd, &why), -1);
  EXPECT_NE(why.find("65534"), std::string::npos) << why;
  int status = 0;
  ::waitpid(nobody, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the refused peer's connection stayed open";

  const pid_t self = connect_as(::getuid(), a);
  const int taken = accept_within(listen_fd, &why);
  EXPECT_GE(taken, 0) << why;
  ::close(taken);
  ::waitpid(self, &status, 0);
  ::close(listen_fd);
}

TEST(DesktopList, TheLineHasItsFiveFields) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  EXPECT_EQ(app::list_line("work", 123, 4, true, 1700000000), "work 123 4 attached 2023-11-14T22:13:20");
  EXPECT_EQ(app::list_line("w.2", 9, 0, false, 0), "w.2 9 0 detached 1970-01-01T00:00:00");
  ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
