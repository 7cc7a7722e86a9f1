// Inputs that once crashed, hung or corrupted the program windows' terminal, and floods that
// must stay bounded.
#include <string>

#include "platform/progwin/answer_queue.h"
#include "terminal_screen.h"

namespace {

using namespace platform;
using tbtest::TermScreen;

TEST(TerminalRegressions, SeventeenParameterTruecolourSgrDoesNotCrash) {
  TermScreen s;
  s.feed("\x1b[0;1;3;4;5;7;9;38;2;255;128;0;48;2;0;0;255mX\x1b[0m");
  EXPECT_EQ(s.t.cell(0, 0).fg, kColorRgb | 0xFF8000);
  std::string lots = "\x1b[";
  for (int i = 0; i < 1000; ++i) lots += "38;2;1;2;3;";
  s.feed(lots + "mY");
  EXPECT_EQ(s.rows()[0], "XY");
  EXPECT_EQ(s.t.cell(0, 1).fg, kColorRole);  // too many parameters: ignored whole
}

TEST(TerminalRegressions, RepeatWithNothingBeforeItReturnsAndWritesNothing) {
  TermScreen s;
  s.feed("\x1b[b\x1b[65535b\x1b[bok");
  EXPECT_EQ(s.rows(), (std::vector<std::string>{"ok", "", "", ""}));
}

TEST(TerminalRegressions, EraseAfterRestoreAndResizeKeepsTheScreenWhole) {
  TermScreen s(10, 4);
  s.feed("\x1b" "8J\x1b[JJJ");
  EXPECT_EQ(s.rows(), (std::vector<std::string>{"JJJ", "", "", ""}));
  s.t.resize(5, 2);
  s.feed("\x1b[JJ");
  EXPECT_EQ(s.rows(), (std::vector<std::string>{"JJJJ", ""}));
  s.t.resize(12, 6);
  s.feed("\x1b[JJ\x1b[6;12H\x1b[JK");
  EXPECT_EQ(s.rows()[0], "JJJJJ");
  EXPECT_EQ(s.rows()[5], "           K");
}

TEST(TerminalRegressions, TenMillionQueriesNobodyReadsStayBounded) {
  TermScreen s;
  std::string queue;  // the program's input queue, never read
  s.t.set_answer_sink([&](const char* b, size_t n) { queue_answer(&queue, b, n); });
  std::string piece;
  for (int i = 0; i < 10000; ++i) piece += "\x1b[c";
  for (int i = 0; i < 1000; ++i) s.feed(piece);
  EXPECT_LE(queue.size(), kAnswerRoom);
  const std::string da = "\x1b[?62;22c";
  EXPECT_GT(queue.size(), kAnswerRoom - da.size());
  EXPECT_EQ(queue.substr(0, da.size()), da);
  EXPECT_EQ(queue.size() % da.size(), 0u);  // whole answers only
  // The terminal is still alive and well.
  s.feed("ok");
  EXPECT_EQ(s.rows()[0], "ok");
}

TEST(AnswerQueue, TakesAnswersOnlyWhileThereIsRoom) {
  std::string queue(kAnswerRoom - 4, 'k');  // typed keys waiting
  EXPECT_TRUE(queue_answer(&queue, "abcd", 4));
  EXPECT_EQ(queue.size(), kAnswerRoom);
  EXPECT_FALSE(queue_answer(&queue, "e", 1));
  EXPECT_EQ(queue.size(), kAnswerRoom);
  std::string empty;
  EXPECT_TRUE(queue_answer(&empty, "\x1b[0n", 4));
  EXPECT_EQ(empty, "\x1b[0n");
}

TEST(TerminalRegressions, AnEndlessOscIsDroppedAndLaterTextShown) {
  TermScreen s;
  s.feed("\x1b]0;");
  const std::string mb(1 << 20, 'a');
  for (int i = 0; i < 5; ++i) s.feed(mb);
  EXPECT_EQ(s.rows()[0], "");
  s.feed("\x07" "after");
  EXPECT_EQ(s.rows()[0], "after");
  // The same with ST as the end, and a DCS and an APC of the same size.
  s.feed("\r\n\x1b]2;" + mb + "\x1b\\ost\r\n\x1bP" + mb + "\x1b\\dcs\r\n\x1b_" + mb + "\x1b\\apc");
  EXPECT_EQ(s.rows(), (std::vector<std::string>{"after", "ost", "dcs", "apc"}));
}

TEST(TerminalRegressions, ParametersAndIntermediatesOutOfBoundsAreConsumed) {
  TermScreen s;
  s.feed("\x1b[99999999999999999999Cx");  // clamped: to the last column
  EXPECT_EQ(s.t.cursor_col(), 9);
  s.feed("\r\n\x1b[1:2:3:4:5:6:7:8:9mA\x1b[  !!\"#pB\x1b ! \" # $ Cy");
  EXPECT_EQ(s.rows()[1], "ABy");
  EXPECT_EQ(s.t.cell(1, 0).attrs, 0);
}

}  // namespace
