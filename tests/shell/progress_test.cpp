// The figures of long work's progress: share, amounts in the unit the total calls for, and
// the mean rate.
#include <gtest/gtest.h>

#include <string>

#include "shell/progress.h"

namespace {

constexpr uint64_t MB = 1024 * 1024;

struct BytesCase {
  uint64_t done, total;
  int64_t elapsed_ms;
  const char* figure;
};

class BytesFigure : public ::testing::TestWithParam<BytesCase> {};

TEST_P(BytesFigure, Reads) {
  const BytesCase& c = GetParam();
  EXPECT_EQ(sh::bytes_figure(c.done, c.total, c.elapsed_ms), c.figure);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BytesFigure,
    ::testing::Values(
        BytesCase{410 * MB, 950 * MB, 1079, "43% 410 of 950 MB 380 MB/s"},
        BytesCase{0, 950 * MB, 0, "0% 0 of 950 MB"},                 // no time yet: no rate
        BytesCase{950 * MB, 950 * MB, 2000, "100% 950 of 950 MB 475 MB/s"},
        BytesCase{300 * 1024, 900 * 1024, 1000, "33% 300 of 900 KB 300 KB/s"},
        BytesCase{4400 * MB, 12 * 1024 * MB, 4000, "35% 4.3 of 12.0 GB 1100 MB/s"},
        BytesCase{5, 0, 10, "0% 0 of 0 KB 0 KB/s"},                   // a file that grew
        BytesCase{2 * MB, 1 * MB, 1000, "100% 2 of 1 MB 2 MB/s"}));   // past the size listed

TEST(CountFigure, Reads) {
  EXPECT_EQ(sh::count_figure(1234, 10000), "1234 of 10000");
  EXPECT_EQ(sh::count_figure(0, 0), "0 of 0");
}

}  // namespace
