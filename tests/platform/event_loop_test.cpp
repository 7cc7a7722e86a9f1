// The desktop's loop on its own, with pipes as sources: readiness, deadlines, sources that
// come and go during the turns, POLLOUT only when asked, idle and urgent turns.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/event_loop.h"

namespace {

using platform::EventLoop;
using platform::EventSource;

struct Pipe {
  int r = -1, w = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    r = fds[0];
    w = fds[1];
  }
  ~Pipe() {
    ::close(r);
    ::close(w);
  }
  void put() { EXPECT_EQ(::write(w, "x", 1), 1); }
};

// A source whose descriptor, events and deadline the test sets, and which logs its turns.
struct Probe : EventSource {
  Probe(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
  int fd() const override { return fd_; }
  short events() const override { return events_; }
  int timeout_ms() const override { return timeout_; }
  bool idle() const override { return idle_; }
  bool idle_last() const override { return last_; }
  bool urgent() const override { return urgent_; }
  bool user_input() const override { return user_; }
  void ready(short revents) override {
    last_revents = revents;
    log->push_back(name);
    if (on_turn) on_turn();
  }
  std::string name;
  std::vector<std::string>* log;
  int fd_ = -1;
  short events_ = POLLIN;
  int timeout_ = -1;
  bool idle_ = false;
  bool last_ = false;
  bool urgent_ = false;
  bool user_ = false;
  short last_revents = 0;
  std::function<void()> on_turn;
};

int64_t ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

TEST(EventLoop, OnlyTheSourcesWhoseDescriptorIsReadyHaveATurn) {
  std::vector<std::string> log;
  Pipe p1, p2;
  Probe a("a", &log), b("b", &log);
  a.fd_ = p1.r;
  b.fd_ = p2.r;
  EventLoop loop;
  loop.add(&a);
  loop.add(&b);
  p2.put();
  EXPECT_EQ(loop.run_once(1000), 1);
  EXPECT_EQ(log, std::vector<std::string>{"b"});
  EXPECT_TRUE(b.last_revents & POLLIN);
}

TEST(EventLoop, TheNearestDeadlineEndsTheWaitAndOnlyItsSourceHasATurn) {
  std::vector<std::string> log;
  Probe near("near", &log), far("far", &log);
  near.timeout_ = 30;
  far.timeout_ = 5000;
  EventLoop loop;
  loop.add(&far);
  loop.add(&near);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(loop.run_once(-1), 1);
  EXPECT_GE(ms_since(t0), 30);
  EXPECT_LT(ms_since(t0), 2000);
  EXPECT_EQ(log, std::vector<std::string>{"near"});
  EXPECT_EQ(near.last_revents, 0);
}

TEST(EventLoop, SourcesReadyTogetherTakeTheirTurnsInTheOrderTheyWereAdded) {
  std::vector<std::string> log;
  Pipe p;
  Probe first("first", &log), second("second", &log), third("third", &log);
  first.timeout_ = 0;
  second.fd_ = p.r;
  third.timeout_ = 0;
  EventLoop loop;
  loop.add(&first);
  loop.add(&second);
  loop.add(&third);
  p.put();
  EXPECT_EQ(loop.run_once(-1), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));
}

TEST(EventLoop, ASourceRemovedDuringAnothersTurnGetsNone) {
  std::vector<std::string> log;
  Pipe p1, p2;
  Probe a("a", &log), b("b", &log);
  a.fd_ = p1.r;
  b.fd_ = p2.r;
  EventLoop loop;
  loop.add(&a);
  loop.add(&b);
  a.on_turn = [&] { loop.remove(&b); };
  p1.put();
  p2.put();
  EXPECT_EQ(loop.run_once(1000), 1);
  EXPECT_EQ(log, std::vector<std::string>{"a"});
  EXPECT_FALSE(loop.has(&b));
  // It stays out of later waits too.
  log.clear();
  EXPECT_EQ(loop.run_once(0), 1);
  EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST(EventLoop, ASourceRemovedDuringANestedTurnGetsNoneInTheOuterOne) {
  std::vector<std::string> log;
  Pipe p1, p2, p3;
  Probe outer("outer", &log), inner("inner", &log), late("late", &log);
  outer.fd_ = p1.r;
  inner.fd_ = p2.r;
  late.fd_ = p3.r;
  EventLoop loop;
  loop.add(&outer);
  loop.add(&late);
  // The outer turn waits itself (a modal loop inside a turn) and meanwhile late goes.
  bool nested = false;
  outer.on_turn = [&] {
    if (nested) return;
    nested = true;
    loop.add(&inner);
    inner.on_turn = [&] { loop.remove(&late); };
    loop.run_once(1000);
  };
  p1.put();
  p2.put();
  p3.put();
  loop.run_once(1000);
  // The nested wait gave outer (still readable), late and inner their turns, and inner's took
  // late away: the outer walk, which had late next, skips it.
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "outer", "late", "inner"}));
}

TEST(EventLoop, ASourceAddedDuringATurnWaitsForTheNextWait) {
  std::vector<std::string> log;
  Pipe p1, p2;
  Probe a("a", &log), b("b", &log);
  a.fd_ = p1.r;
  b.fd_ = p2.r;
  EventLoop loop;
  loop.add(&a);
  a.on_turn = [&] { loop.add(&b); };
  p1.put();
  p2.put();
  EXPECT_EQ(loop.run_once(1000), 1);
  EXPECT_EQ(log, std::vector<std::string>{"a"});
  log.clear();
  char c;
  ASSERT_EQ(::read(p1.r, &c, 1), 1);
  EXPECT_EQ(loop.run_once(1000), 1);
  EXPECT_EQ(log, std::vector<std::string>{"b"});
}

TEST(EventLoop, PollOutIsWaitedForOnlyWhenTheSourceAsksForIt) {
  std::vector<std::string> log;
  Pipe p;  // an empty pipe's write end is always writable
  Probe writer("writer", &log);
  writer.fd_ = p.w;
  writer.events_ = POLLIN;
  EventLoop loop;
  loop.add(&writer);
  EXPECT_EQ(loop.run_once(20), 0);
  EXPECT_TRUE(log.empty());
  writer.events_ = POLLIN | POLLOUT;
  EXPECT_EQ(loop.run_once(1000), 1);
  EXPECT_TRUE(writer.last_revents & POLLOUT);
}

TEST(EventLoop, ATimeoutWithNoSourceWaitsThatLongAndNothingCanWakeNoTimeout) {
  EventLoop loop;
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(loop.run_once(30), 0);
  EXPECT_GE(ms_since(t0), 30);
  // With neither a descriptor nor a deadline the wait could never end: refused at once.
  EXPECT_EQ(loop.run_once(-1), -1);
  std::vector<std::string> log;
  Probe quiet("quiet", &log);
  loop.add(&quiet);
  EXPECT_EQ(loop.run_once(-1), -1);
}

TEST(EventLoop, AnIdleSourceActsOnlyThroughRunIdleAndOnlyWhileItWantsTo) {
  std::vector<std::string> log;
  Probe user("user", &log);
  user.idle_ = true;
  user.timeout_ = 0;
  EventLoop loop;
  loop.add(&user);
  // Its wish does not end a wait: the loop is bounded by the caller's timeout alone.
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(loop.run_once(20), 0);
  EXPECT_GE(ms_since(t0), 20);
  EXPECT_TRUE(loop.idle_waiting());
  EXPECT_EQ(loop.run_idle(), 1);
  EXPECT_EQ(log, std::vector<std::string>{"user"});
  user.timeout_ = -1;
  EXPECT_FALSE(loop.idle_waiting());
  EXPECT_EQ(loop.run_idle(), 0);
}

TEST(EventLoop, AnIdleSourceThatComesLastWaitsForEveryOtherIdleSource) {
  std::vector<std::string> log;
  Probe ender("ender", &log), user("user", &log);
  ender.idle_ = ender.last_ = true;
  ender.timeout_ = 0;
  user.idle_ = true;
  user.timeout_ = 0;
  EventLoop loop;
  loop.add(&ender);  // added first, still served last
  loop.add(&user);
  EXPECT_EQ(loop.run_idle(), 1);
  EXPECT_EQ(log, std::vector<std::string>{"user"});
  user.timeout_ = -1;
  EXPECT_TRUE(loop.idle_waiting());
  EXPECT_EQ(loop.run_idle(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"user", "ender"}));
}

TEST(EventLoop, UrgentTurnsComeWithoutAWaitAndOnlyForDueUrgentSources) {
  std::vector<std::string> log;
  Pipe p;
  Probe urgent("urgent", &log), plain("plain", &log);
  urgent.urgent_ = true;
  plain.timeout_ = 0;
  EventLoop loop;
  loop.add(&urgent);
  loop.add(&plain);
  EXPECT_EQ(loop.run_urgent(), 0);
  urgent.timeout_ = 0;
  EXPECT_EQ(loop.run_urgent(), 1);
  EXPECT_EQ(log, std::vector<std::string>{"urgent"});
}

TEST(EventLoop, AddingTwiceRegistersOnceAndRemovingAStrangerDoesNothing) {
  std::vector<std::string> log;
  Probe a("a", &log), stranger("stranger", &log);
  a.timeout_ = 0;
  EventLoop loop;
  loop.add(&a);
  loop.add(&a);
  loop.remove(&stranger);
  EXPECT_EQ(loop.run_once(-1), 1);
  EXPECT_EQ(log, std::vector<std::string>{"a"});
}

// A long turn asks whether the user gave input meanwhile: only the user's sources count, by
// their descriptor or by being due, and asking takes no turn.
TEST(EventLoop, UserInputReadyLooksAtTheUsersSourcesOnly) {
  std::vector<std::string> log;
  Pipe keys, output;
  Probe user("user", &log), program("program", &log);
  user.fd_ = keys.r;
  user.user_ = true;
  program.fd_ = output.r;
  EventLoop loop;
  EXPECT_FALSE(loop.user_input_ready());  // no source at all
  loop.add(&user);
  loop.add(&program);
  EXPECT_FALSE(loop.user_input_ready());
  output.put();
  EXPECT_FALSE(loop.user_input_ready());  // the program's output is no user input
  keys.put();
  EXPECT_TRUE(loop.user_input_ready());
  EXPECT_TRUE(log.empty());
  Pipe quiet;
  user.fd_ = quiet.r;
  EXPECT_FALSE(loop.user_input_ready());
  user.timeout_ = 0;  // events held although the descriptor reads empty
  EXPECT_TRUE(loop.user_input_ready());
}

}  // namespace
