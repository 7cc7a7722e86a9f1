// Mark, Copy and Paste: text taken from a window by a mouse drag or in Mark mode, put on the
// clipboard, and typed into the focus window by a paste, however long.
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "scripts/script_runner.h"

namespace {

using scripttest::Lines;
using scripttest::Result;

constexpr const char* kMain = "Tarnbeck";

class EditCopyPaste : public scripttest::ScriptTest {
 protected:
  // The row (from 1) of the first line of the main window that starts with prefix.
  static int row_of(const Result& r, const std::string& prefix) {
    const Lines lines = r.window(kMain);
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i) + 1;
    ADD_FAILURE() << "no line starts with \"" << prefix << "\"";
    return 1;
  }
  static bool ends_with(const Lines& lines, const Lines& tail) {
    if (lines.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), lines.end() - static_cast<long>(tail.size()));
  }
};

TEST_F(EditCopyPaste, ANameDraggedOutOfADirLineIsPastedAfterType) {
  make_file("notes.txt", "hello from notes\r\n");
  make_file("other.txt", "not this one\r\n");
  const std::string listing = type_lines({"dir"});
  const Result before = run(listing);
  ASSERT_EQ(before.status, 0) << before.err;
  const int row = row_of(before, "notes.txt ");
  const Result r = run(listing + "drag \"Tarnbeck\" " + std::to_string(row) + " 1 " +
                       std::to_string(row) + " 9\nkey Ctrl+Ins\ntype type \nkey Shift+Ins\ntype \\n\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ends_with(r.trimmed_window(kMain), {"C:\\>type notes.txt", "hello from notes", "", "C:\\>"}))
      << testing::PrintToString(r.window(kMain));
}

TEST_F(EditCopyPaste, MarkModeSelectsWithShiftAndCopiesWithEnter) {
  make_file("alpha.txt", "alpha's text\r\n");
  // After dir the prompt is on row 6 (dir, Dir of, the name, the sum, the free space): Mark
  // starts at the caret; Up moves to the name's row, Home to its first column, and Shift+Right
  // stretches over the rest of "alpha.txt".
  std::string keys = "menu \"Tarnbeck\" Mark\n";
  for (int i = 0; i < 3; ++i) keys += "key Up\n";
  keys += "key Home\n";
  for (int i = 0; i < 8; ++i) keys += "key Shift+Right\n";
  keys += "key Enter\n";
  const Result r = run(type_lines({"dir"}) + keys + "type type \nmenu \"Tarnbeck\" Paste\ntype \\n\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.window(kMain)[2].rfind("alpha.txt", 0), 0u) << testing::PrintToString(r.window(kMain));
  EXPECT_TRUE(ends_with(r.trimmed_window(kMain), {"C:\\>type alpha.txt", "alpha's text", "", "C:\\>"}))
      << testing::PrintToString(r.window(kMain));
}

TEST_F(EditCopyPaste, EscLeavesMarkModeWithoutCopyingAndKeysTypeAgain) {
  // Nothing was copied: the paste types nothing, and the line typed after Esc runs alone.
  const Result r =
      run("menu \"Tarnbeck\" Mark\nkey Shift+Right\nkey Esc\nkey Shift+Ins\n" + type_lines({"cd"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>cd", "C:\\>"}));
}

TEST_F(EditCopyPaste, ASelectionCopiesOnlyWhatItCoversOfSeveralRows) {
  make_file("a1.txt", "first\r\n");
  make_file("a2.txt", "second\r\n");
  // Two rows of names, the first two columns of each: "a1" and "a2" on two lines. Pasted at
  // the prompt, the line end between them runs the first line ("a1": no such command) and
  // leaves "a2" typed, which the next Enter runs.
  const std::string listing = type_lines({"dir"});
  const Result before = run(listing);
  const int row = row_of(before, "a1.txt ");
  const Result r = run(listing + "drag \"Tarnbeck\" " + std::to_string(row + 1) + " 2 " +
                       std::to_string(row) + " 1\nmenu \"Tarnbeck\" Copy\nkey Shift+Ins\ntype \\n\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ends_with(r.window(kMain), {"C:\\>a1", "Unknown command or file not found.", "C:\\>a2",
                                          "Unknown command or file not found.", "C:\\>"}))
      << testing::PrintToString(r.window(kMain));
}

TEST_F(EditCopyPaste, APasteOfTenThousandLinesLosesNone) {
  // A paste from the host terminal arrives bracketed and is typed as the window takes it: far
  // past what the keyboard queue holds at once.
  std::string lines;
  for (int i = 0; i < 10000; ++i) lines += "md d" + std::to_string(i) + "\\n";
  const Result r = run("type \\e[200~" + lines + "\\e[201~\n");
  ASSERT_EQ(r.status, 0) << r.err;
  int made = 0;
  for (int i = 0; i < 10000; ++i) made += exists("d" + std::to_string(i));
  EXPECT_EQ(made, 10000);
}

TEST_F(EditCopyPaste, AProgramsLineIsCopiedIntoTheShell) {
  make_file("say.sh", "#!/bin/sh\necho ver\n", 0755);
  // The program's window shows "ver" on its first row; dragged, copied, pasted at the prompt.
  const Result r = run(type_lines({"say.sh"}) + "wait \"say.sh (finished)\"\n" +
                       "drag \"say.sh (finished)\" 1 1 1 3\nkey Ctrl+Ins\nactivate \"Tarnbeck\"\n" +
                       "key Shift+Ins\ntype \\n\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines main = r.trimmed_window(kMain);
  ASSERT_GE(main.size(), 2u);
  EXPECT_NE(std::find(main.begin(), main.end(), "C:\\>ver"), main.end()) << testing::PrintToString(main);
}

TEST_F(EditCopyPaste, APasteIntoAProgramReachesItWhole) {
  // The program counts the lines it reads until a line "end".
  make_file("count.sh", "#!/bin/sh\nn=0\nwhile read x; do [ \"$x\" = end ] && break; n=$((n+1)); done\necho lines $n\n",
            0755);
  std::string lines;
  for (int i = 0; i < 2000; ++i) lines += "line " + std::to_string(i) + "\\n";
  const Result r = run(type_lines({"count.sh"}) + "wait \"count.sh\"\n" + "type \\e[200~" + lines +
                       "end\\n\\e[201~\n" + "wait \"count.sh (finished)\" \"lines 2000\" 20\n");
  ASSERT_EQ(r.status, 0) << r.err;
}

TEST_F(EditCopyPaste, AProgramThatAsksForBracketedPastesGetsTheMarks) {
  make_file("marks.sh",
            "#!/bin/sh\nprintf '\\033[?2004hready\\n'\nIFS= read -r x\nprintf '%s\\n' \"$x\" | cat -v\n", 0755);
  const Result r = run(type_lines({"marks.sh"}) + "wait \"marks.sh\" \"ready\"\n" +
                       "type \\e[200~hello\\e[201~\ntype \\n\n" +
                       "wait \"marks.sh (finished)\" \"^[[200~hello^[[201~\"\n");
  ASSERT_EQ(r.status, 0) << r.err;
}

TEST_F(EditCopyPaste, DragRefusesCellsOutsideTheClientArea) {
  const Result r = run("drag \"Tarnbeck\" 1 1 500 1\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("script line 1"), std::string::npos) << r.err;
  const Result bad = run("drag \"Tarnbeck\" 1 1 2\n");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("drag needs two cells"), std::string::npos) << bad.err;
}

}  // namespace
