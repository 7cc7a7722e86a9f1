// A recorded stream of a real program and the screen it must give, from tests/platform/replays/:
// NAME.stream (the bytes the program wrote, recorded by record.py), NAME.screen (tmux's
// capture-pane of the same bytes at the same size, checked by eye), NAME.cursor ("col,row"),
// and NAME.history when lines went off the top (capture.sh makes the last three).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/progwin/terminal.h"
#include "support/lines.h"
#include "support/temp_dir.h"

namespace replay {

using support::Lines;

inline std::string fixture_path(const std::string& file) {
  return std::string(TB_SOURCE_DIR) + "/tests/platform/replays/" + file;
}

inline std::string fixture(const std::string& file) { return support::read_file(fixture_path(file)); }

// A fresh terminal of the recorded size with the stream fed in pieces of at most piece bytes
// (0: all at once); pieces of changing size split sequences at every kind of place.
inline std::unique_ptr<platform::Terminal> replayed(const std::string& name, int cols, int rows, size_t piece = 0) {
  auto term = std::make_unique<platform::Terminal>(cols, rows, 1000, [](const char*, size_t) {});
  const std::string bytes = fixture(name + ".stream");
  EXPECT_FALSE(bytes.empty()) << "no stream " << fixture_path(name + ".stream");
  size_t at = 0, n = 1;
  while (at < bytes.size()) {
    const size_t len = piece == 0 ? bytes.size() : std::min(n, bytes.size() - at);
    term->feed(bytes.data() + at, len);
    at += len;
    if (piece) n = n % piece + 1;
  }
  return term;
}

inline Lines screen_rows(const platform::Terminal& t) {
  Lines rows;
  for (int y = 0; y < t.rows(); ++y) rows.push_back(t.row_text(y));
  return rows;
}

// The expected lines, as many as rows (capture-pane leaves no trailing blanks on a line).
inline Lines expected_lines(const std::string& file, size_t rows) {
  Lines want = support::rstrip_each(support::split_lines(fixture(file)));
  if (rows) want.resize(std::max(rows, want.size()));
  return want;
}

// Only the rows that differ, each as the line wanted and the line got.
inline std::string row_diff(const Lines& want, const Lines& got) {
  std::string out;
  for (size_t y = 0; y < std::max(want.size(), got.size()); ++y) {
    const std::string w = y < want.size() ? want[y] : "(none)";
    const std::string g = y < got.size() ? got[y] : "(none)";
    if (w == g) continue;
    char head[32];
    std::snprintf(head, sizeof head, "row %2zu want |", y);
    out += head + w + "|\n" + std::string(std::string(head).size() - 6, ' ') + "got  |" + g + "|\n";
  }
  return out;
}

}  // namespace replay
