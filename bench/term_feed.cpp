// The terminal core alone: a buffer of typical program output (lines of 20 to 120 printable
// characters, some tabs, a few colour changes) fed straight into platform::Terminal in the
// pieces a program window reads from its pty, at the size and scrollback a program window has.
// Prints the best and the median time over several rounds, and a digest of the final screen and
// scrollback, so that two builds can be seen to agree as well as compared for speed.
//   bench_term_feed [MEGABYTES] [ROUNDS]
// Under callgrind or perf, give a few megabytes and one round.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/progwin/terminal.h"

namespace {

std::string make_text(size_t bytes) {
  std::mt19937 rnd(2);
  const char* words[] = {"alpha", "beta", "gamma", "delta", "0123456789", "\x1b[31mred\x1b[0m", "tab\there",
                         "long-word-of-text", "\x1b[1;32mok\x1b[m", "x"};
  const size_t nwords = sizeof words / sizeof words[0];
  std::string block;
  for (int i = 0; i < 4096; ++i) {
    const size_t width = 20 + rnd() % 101;
    std::string line;
    while (line.size() < width) {
      line += words[rnd() % nwords];
      line += ' ';
    }
    line.pop_back();
    block += line;
    block += '\n';
  }
  std::string out;
  out.reserve(bytes);
  while (out.size() < bytes) out.append(block, 0, std::min(block.size(), bytes - out.size()));
  return out;
}

uint64_t digest(const platform::Terminal& t) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  const auto& sb = t.scrollback();
  mix(sb.size());
  std::vector<platform::Cell> cells(static_cast<size_t>(t.cols()));
  for (size_t i = 0; i < sb.size(); ++i) {
    for (char ch : sb.text(i)) mix(static_cast<unsigned char>(ch));
    sb.cells(i, cells.data(), t.cols());
    for (const auto& c : cells) mix(c.ch ^ (uint64_t{c.fg} << 20) ^ (uint64_t{c.bg} << 40) ^ (uint64_t{c.attrs} << 8));
  }
  for (int y = 0; y < t.rows(); ++y)
    for (int x = 0; x < t.cols(); ++x) {
      const auto c = t.cell(y, x);
      mix(c.ch ^ (uint64_t{c.fg} << 20) ^ (uint64_t{c.bg} << 40) ^ (uint64_t{c.attrs} << 8));
    }
  mix(static_cast<uint64_t>(t.cursor_row() * 1000 + t.cursor_col()));
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t mb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::string text = make_text(mb * 1024 * 1024);
  constexpr size_t kPiece = 64 * 1024;  // as the program window reads its pty
  std::vector<double> times;
  uint64_t sum = 0;
  for (int r = 0; r < rounds; ++r) {
    platform::Terminal term(77, 20, 10000, [](const char*, size_t) {});
    const auto t0 = std::chrono::steady_clock::now();
    for (size_t at = 0; at < text.size(); at += kPiece) term.feed(text.data() + at, std::min(kPiece, text.size() - at));
    const auto t1 = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double>(t1 - t0).count());
    sum = digest(term);
  }
  std::sort(times.begin(), times.end());
  std::printf("feed of %zu MB: best %.3f s, median %.3f s (%.0f MB/s), digest %016llx\n", mb, times.front(),
              times[times.size() / 2], static_cast<double>(mb) / times[times.size() / 2],
              static_cast<unsigned long long>(sum));
  return 0;
}
