#include <gtest/gtest.h>

#include "platform/display/tty_pacer.h"

namespace platform::tty {
namespace {

TEST(TtyPacer, FirstChangeAfterQuietIsWrittenAtOnce) {
  FlushPacer p(16);
  EXPECT_EQ(p.deadline_ms(1000), -1);
  EXPECT_TRUE(p.on_change(1000));
  p.on_flush(1000);
  EXPECT_FALSE(p.pending());
  EXPECT_EQ(p.deadline_ms(1001), -1);
}

TEST(TtyPacer, BulkOutputIsWrittenAtMostOncePerInterval) {
  FlushPacer p(16);
  int flushes = 0;
  // A change every millisecond for one second.
  for (int64_t t = 0; t < 1000; ++t) {
    if (p.on_change(t)) {
      p.on_flush(t);
      ++flushes;
    }
  }
  EXPECT_GE(flushes, 1000 / 16);
  EXPECT_LE(flushes, 1000 / 16 + 1);
}

TEST(TtyPacer, HeldBackChangesHaveADeadline) {
  FlushPacer p(16);
  ASSERT_TRUE(p.on_change(100));
  p.on_flush(100);
  EXPECT_FALSE(p.on_change(105));
  EXPECT_TRUE(p.pending());
  EXPECT_EQ(p.deadline_ms(105), 11);
  EXPECT_EQ(p.deadline_ms(116), 0);
  EXPECT_EQ(p.deadline_ms(200), 0);  // overdue stays 0, never negative
  EXPECT_TRUE(p.on_change(116));
  p.on_flush(116);
  EXPECT_EQ(p.deadline_ms(117), -1);
}

TEST(TtyPacer, FlushWhenWaitingEndsPending) {
  FlushPacer p(16);
  ASSERT_TRUE(p.on_change(0));
  p.on_flush(0);
  EXPECT_FALSE(p.on_change(3));
  p.on_flush(4);  // the program waits for input: written at once
  EXPECT_FALSE(p.pending());
  EXPECT_FALSE(p.on_change(10));  // the interval counts from that write
  EXPECT_EQ(p.deadline_ms(10), 10);
}

}  // namespace
}  // namespace platform::tty
