// --heap below what the start needs: refused before anything starts, with the smallest heap
// that starts named; that heap itself starts the shell, and one byte less does not.
#include <cstdlib>
#include <string>

#include "script_runner.h"

namespace {

using scripttest::Lines;
using scripttest::Result;

const std::string kNamed = "the smallest heap that starts is ";

class StartHeap : public scripttest::ScriptTest {
 protected:
  Result run_with_heap(long long heap) {
    return run("type mem\\n\n", {"--heap=" + std::to_string(heap)});
  }
  // The number the refusal names, or -1 when the message does not name one.
  static long long named_heap(const Result& r) {
    const size_t at = r.err.find(kNamed);
    if (at == std::string::npos) return -1;
    const std::string rest = r.err.substr(at + kNamed.size());
    const size_t digits = rest.find_first_not_of("0123456789");
    if (digits == 0 || rest.compare(digits, std::string::npos, " bytes\n") != 0) return -1;
    return std::atoll(rest.c_str());
  }
};

TEST_F(StartHeap, TheNamedSmallestHeapStartsAndOneByteLessIsRefused) {
  const Result tiny = run_with_heap(1);
  EXPECT_EQ(tiny.status, 2);
  const long long least = named_heap(tiny);
  ASSERT_GT(least, 32760) << tiny.err;  // at least the main window's text buffer
  EXPECT_TRUE(tiny.out.empty()) << tiny.out;

  // Exactly that heap: the shell starts, and its main window takes all of it.
  const Result fits = run_with_heap(least);
  ASSERT_EQ(fits.status, 0) << fits.err;
  const Lines main = fits.window("Tarnbeck");
  ASSERT_GE(main.size(), 2u);
  EXPECT_EQ(main[0], "C:\\>mem");
  EXPECT_EQ(main[1], "                    Free Memory:0 (bytes)");

  const Result short_by_one = run_with_heap(least - 1);
  EXPECT_EQ(short_by_one.status, 2);
  EXPECT_EQ(named_heap(short_by_one), least) << short_by_one.err;
  EXPECT_NE(short_by_one.err.find("'" + std::to_string(least - 1) + "' is too small"),
            std::string::npos)
      << short_by_one.err;
  EXPECT_TRUE(short_by_one.out.empty()) << short_by_one.out;
}

TEST_F(StartHeap, ARefusedHeapIsOneLineOnStandardError) {
  for (const char* value : {"0", "4096", "32760"}) {
    const Result r = run("type mem\\n\n", {std::string("--heap=") + value});
    EXPECT_EQ(r.status, 2) << value;
    EXPECT_EQ(r.err.rfind("tarnbeck: heap size '" + std::string(value) + "' is too small", 0), 0u)
        << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

}  // namespace
