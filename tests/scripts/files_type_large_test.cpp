// type of a file of a few megabytes: the screen and the windows' text at the end are exactly
// the recorded ones. The file mixes every kind of byte type treats apart (tabs, carriage
// returns, backspaces, control and high bytes) with lines shorter and longer than the break
// length and the window's wrap width, so the buffer discards many times, the view follows the
// output and the window is repainted every 25 lines.
//
// The recorded results (tests/scripts/fixtures/type_large_*.txt) come from a build whose
// output path handed type's output to the console one print call per piece and drew every
// cell on its own; every faster path must give the same bytes.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "script_runner.h"

namespace {

using scripttest::Result;
using scripttest::ScriptTest;

// A fixed sequence of pseudo-random numbers, the same on every host.
struct Lcg {
  uint64_t s = 0x2545F4914F6CDD1DULL;
  uint32_t next(uint32_t bound) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>((s >> 33) % bound);
  }
};

std::string big_file(size_t bytes) {
  Lcg r;
  std::string out;
  out.reserve(bytes + 400);
  while (out.size() < bytes) {
    // Mostly ordinary lines, some beyond the wrap width (127) and the break length (200).
    const uint32_t kind = r.next(20);
    const uint32_t len = kind < 14 ? r.next(60) : kind < 18 ? 100 + r.next(120) : 200 + r.next(300);
    for (uint32_t k = 0; k < len; ++k) {
      const uint32_t pick = r.next(100);
      char c;
      if (pick < 80) c = static_cast<char>(' ' + r.next(95));
      else if (pick < 86) c = '\t';
      else if (pick < 89) c = '\b';
      else if (pick < 92) c = '\r';
      else if (pick < 96) c = static_cast<char>(r.next(32));
      else c = static_cast<char>(0x7F + r.next(129));
      out.push_back(c);
    }
    out += r.next(4) == 0 ? "\n" : "\r\n";
  }
  return out;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Case {
  const char* name;     // the recorded result is fixtures/type_large_NAME.txt
  const char* command;  // typed at the prompt
};

class TypeLarge : public ScriptTest, public ::testing::WithParamInterface<Case> {};

TEST_P(TypeLarge, ScreenAndTextAreTheRecordedOnes) {
  const Case& c = GetParam();
  make_file("big.txt", big_file(3 << 20));
  const Result r = run(scripttest::type_line(c.command) + "screen\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string expected =
      read_file(std::string(TB_SOURCE_DIR) + "/tests/scripts/fixtures/type_large_" + c.name + ".txt");
  if (expected.empty() || r.out != expected) {
    const std::string got = "/tmp/type_large_" + std::string(c.name) + ".actual.txt";
    std::ofstream(got, std::ios::binary) << r.out;
    FAIL() << "the screen and the dump differ from the recorded ones; this run's are in " << got;
  }
}

// The screens taken while type works, at looks for input far apart, are the ones of a run that
// paints every 25 lines, however often the display takes a frame.
class TypeLargeRun : public ScriptTest {};

TEST_F(TypeLargeRun, ScreensTakenWhileItWorksAreTheRecordedOnes) {
  make_file("big.txt", big_file(3 << 20));
  const Result r = run(scripttest::type_line("type big.txt") + "busy 20 screen\nbusy 150 screen\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string expected =
      read_file(std::string(TB_SOURCE_DIR) + "/tests/scripts/fixtures/type_large_busy.txt");
  if (expected.empty() || r.out != expected) {
    const std::string got = "/tmp/type_large_busy.actual.txt";
    std::ofstream(got, std::ios::binary) << r.out;
    FAIL() << "the screens differ from the recorded ones; this run's are in " << got;
  }
}

// The text block discards thousands of times: the global heap it draws on is as it was.
TEST_F(TypeLargeRun, TheHeapIsTheSameBeforeAndAfter) {
  make_file("big.txt", big_file(1 << 20));
  const Result r = run(scripttest::type_line("mem") + scripttest::type_line("type big.txt") +
                         scripttest::type_line("mem") + "screen\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> free_lines;
  for (size_t at = r.out.find("Free Memory:"); at != std::string::npos; at = r.out.find("Free Memory:", at + 1))
    free_lines.push_back(r.out.substr(at, r.out.find(' ', at + 12) - at));
  ASSERT_GE(free_lines.size(), 2u) << r.out;
  EXPECT_EQ(free_lines.front(), free_lines.back());
}

INSTANTIATE_TEST_SUITE_P(Files, TypeLarge,
                         ::testing::Values(Case{"plain", "type big.txt"},
                                           Case{"numbered", "type big.txt /L /N57"},
                                           Case{"clip", "type big.txt />1"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
