// Wide characters of a program window under the edge of another window, seen by the headless
// `screen` action: a row is never wider than the screen (no half shown as a whole character),
// and the characters come back whole when the window above goes.
#include <string>

#include "script_runner.h"

namespace {

using scripttest::Result;
using scripttest::type_line;

// Columns a screen row takes on a terminal: the CJK characters of the test take two.
int columns(const std::string& row) {
  int n = 0;
  for (size_t i = 0; i < row.size();) {
    const auto b = static_cast<unsigned char>(row[i]);
    const size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    n += len == 3 && b >= 0xE3 && b <= 0xE9 ? 2 : 1;
    i += len;
  }
  return n;
}

class WideCells : public scripttest::ScriptTest {};

TEST_F(WideCells, AHalfCoveredCharacterIsBlankAndWholeAgainWhenUncovered) {
  // Rows shifted by one column each way, so that the main window's edge cuts some character
  // in two whatever column it lies at.
  std::string body = "#!/bin/sh\n";
  for (int i = 0; i < 4; ++i) body += "echo '\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E'\necho ' \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E'\n";
  body += "sleep 30\n";
  make_file("wide.sh", body, 0755);
  const std::string row = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
  // The shifted row comes second: once it shows, both forms are on the screen.
  const Result r = run(type_line("wide.sh") + "wait \"wide.sh\" \" " + row + "\" 10\n" +
                       "activate \"Tarnbeck\"\nscreen\nactivate \"wide.sh\"\nscreen\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string covered = r.screen(0), uncovered = r.screen(1);
  ASSERT_FALSE(covered.empty());
  size_t lines = 0;
  for (size_t pos = 0; pos < covered.size(); ++lines) {
    const size_t end = covered.find('\n', pos);
    const std::string line = covered.substr(pos, end - pos);
    EXPECT_LE(columns(line), 80) << line;
    pos = end + 1;
  }
  EXPECT_EQ(lines, 25u);
  // Covered, the rows are cut short of the whole run; uncovered, they show it again.
  EXPECT_EQ(covered.find(row), std::string::npos) << covered;
  EXPECT_NE(uncovered.find("|" + row + " "), std::string::npos) << uncovered;
  EXPECT_NE(uncovered.find("| " + row + " "), std::string::npos) << uncovered;
}

}  // namespace
