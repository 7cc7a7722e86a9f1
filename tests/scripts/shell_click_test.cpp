// Double-clicked lines: a window title raises that window, a dir line of a program starts it,
// one of a directory enters it, anything else does nothing. Each script is first run without
// the click to find the row the line is shown on.
#include <algorithm>
#include <string>

#include "scripts/script_runner.h"

namespace {

using scripttest::Lines;
using scripttest::Result;
using scripttest::clip_title;

constexpr const char* kMain = "Tarnbeck";
constexpr const char* kUnknown = "Unknown command or file not found.";

class ShellClick : public scripttest::ScriptTest {
 protected:
  // The row (from 1) of the first line that starts with prefix; the windows here hold fewer
  // lines than they show, so a line's row is its place in the buffer.
  static int row_of(const Lines& lines, const std::string& prefix) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i) + 1;
    ADD_FAILURE() << "no line starts with \"" << prefix << "\": " << testing::PrintToString(lines);
    return 1;
  }
  // The lines with the free-space figure blanked: the host disk changes between two runs.
  static Lines stable(Lines lines) {
    for (std::string& l : lines)
      if (l.find("bytes free") != std::string::npos) l = "(free space)";
    return lines;
  }
  static std::string dblclick(const std::string& title, int row) {
    return "dblclick \"" + title + "\" " + std::to_string(row) + "\n";
  }
};

TEST_F(ShellClick, ADirLineOfASubdirectoryEntersItAndPrompts) {
  make_dir("sub");
  make_file("a.txt", "x");
  const std::string script = type_lines({"dir"});
  const Result before = run(script);
  ASSERT_EQ(before.status, 0) << before.err;
  const Result r = run(script + dblclick(kMain, row_of(before.window(kMain), "sub ")));
  ASSERT_EQ(r.status, 0) << r.err;
  Lines expected = stable(before.window(kMain));
  expected.push_back("C:\\SUB>");
  EXPECT_EQ(stable(r.window(kMain)), expected);
}

TEST_F(ShellClick, ADirLineOfAProgramStartsItWithItsNameAloneAndPrompts) {
  make_recorder("prog.com", "started");
  const std::string script = type_lines({"dir"});
  const Result before = run(script);
  ASSERT_EQ(before.status, 0) << before.err;
  const Result r = run(script + dblclick(kMain, row_of(before.window(kMain), "prog.com ")));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(wait_for("started"));
  // Only the first word is started: the size and date of the line are not its arguments.
  EXPECT_EQ(content("started"), "\n");
  Lines expected = stable(before.window(kMain));
  expected.push_back("C:\\>");
  EXPECT_EQ(stable(r.window(kMain)), expected);
}

TEST_F(ShellClick, AWideDirRowIsTakenByItsFirstNameOnly) {
  make_dir("aa");
  make_dir("sub");
  make_file("bb.txt", "x");
  const std::string script = type_lines({"dir /w"});
  const Result before = run(script);
  ASSERT_EQ(before.status, 0) << before.err;
  const Result r = run(script + dblclick(kMain, row_of(before.window(kMain), "aa ")));
  ASSERT_EQ(r.status, 0) << r.err;
  Lines expected = stable(before.window(kMain));
  expected.push_back("C:\\AA>");
  EXPECT_EQ(stable(r.window(kMain)), expected);
}

TEST_F(ShellClick, AFileThatIsNoProgramGivesANewPromptWithoutAMessage) {
  make_file("notes.txt", "x");
  const std::string script = type_lines({"dir"});
  const Result before = run(script);
  ASSERT_EQ(before.status, 0) << before.err;
  const Result r = run(script + dblclick(kMain, row_of(before.window(kMain), "notes.txt ")));
  ASSERT_EQ(r.status, 0) << r.err;
  Lines expected = stable(before.window(kMain));
  expected.push_back("C:\\>");
  EXPECT_EQ(stable(r.window(kMain)), expected);
}

TEST_F(ShellClick, AHeadingOrAnEmptyLineDoesNothing) {
  make_dir("sub");
  for (const char* command : {"dir", "listclip"}) {
    const std::string script = type_lines({command});
    const Result before = run(script);
    ASSERT_EQ(before.status, 0) << before.err;
    // Row 2 is the heading ("Dir of *.*", or the list's title), row 3 the empty line of
    // listclip and the first entry of dir; the last row is the prompt.
    const Lines main = stable(before.window(kMain));
    const Result heading = run(script + dblclick(kMain, 2));
    EXPECT_EQ(stable(heading.window(kMain)), main) << command;
    if (std::string(command) == "listclip") {
      const Result empty = run(script + dblclick(kMain, 3));
      EXPECT_EQ(stable(empty.window(kMain)), main);
    }
  }
}

TEST_F(ShellClick, ATaskOrListclipLineRaisesThatWindowFromItsIcon) {
  const std::string title = clip_title(1, "aaa");
  for (const char* command : {"tasks", "listclip"}) {
    const std::string script =
        type_lines({"aaa />1"}) + "minimize \"" + title + "\"\n" + type_lines({command});
    const Result before = run(script + "screen\n");
    ASSERT_EQ(before.status, 0) << before.err;
    EXPECT_EQ(before.screen(0).find(kUnknown), std::string::npos) << before.screen(0);
    const int row = row_of(before.window(kMain), title);
    const Result r = run(script + dblclick(kMain, row) + "screen\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.screen(0).find(kUnknown), std::string::npos) << command << r.screen(0);
    // A raised window gets no new prompt.
    EXPECT_EQ(r.window(kMain), before.window(kMain)) << command;
  }
}

TEST_F(ShellClick, AClickInAClipWindowPromptsInTheMainWindow) {
  make_dir("sub");
  const std::string script = type_lines({"dir />1"});
  const std::string clip = clip_title(1, "dir");
  const Result before = run(script);
  ASSERT_EQ(before.status, 0) << before.err;
  const Result r = run(script + dblclick(clip, row_of(before.window(clip), "sub ")));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>dir />1", "C:\\>", "C:\\SUB>"}));
  EXPECT_EQ(stable(r.window(clip)), stable(before.window(clip)));
}

TEST_F(ShellClick, AfterAClickInAClipWindowTypingGoesToTheNewPrompt) {
  make_dir("sub");
  const std::string script = type_lines({"dir />1"});
  const std::string clip = clip_title(1, "dir");
  const Result before = run(script);
  ASSERT_EQ(before.status, 0) << before.err;
  // The click makes the clip window active; the prompt it leads to takes the keyboard back.
  const Result r = run(script + dblclick(clip, row_of(before.window(clip), "sub ")) + type_lines({"cd .."}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>dir />1", "C:\\>", "C:\\SUB>cd ..", "C:\\>"}));
}

TEST_F(ShellClick, ThePushedLineEndCompletesALineTheUserHadBegun) {
  make_dir("sub");
  const std::string script = type_lines({"dir"});
  const Result before = run(script);
  ASSERT_EQ(before.status, 0) << before.err;
  const Result r =
      run(script + "type xyz\n" + dblclick(kMain, row_of(before.window(kMain), "sub ")));
  ASSERT_EQ(r.status, 0) << r.err;
  Lines expected = stable(before.window(kMain));
  expected.back() += "xyz";
  expected.push_back(kUnknown);
  expected.push_back("C:\\SUB>");
  EXPECT_EQ(stable(r.window(kMain)), expected);
}

TEST_F(ShellClick, AClickWhileAQuestionWaitsChangesDirectoryUnderTheCommand) {
  make_dir("sub");
  make_file("a.txt", "keep");
  const std::string listing = type_lines({"dir"});
  const Result before = run(listing);
  ASSERT_EQ(before.status, 0) << before.err;
  const int row = row_of(before.window(kMain), "sub ");
  // The pushed line end is no answer: the question still waits for the n typed after it.
  const Result r = run(listing + type_lines({"del a.txt /P"}) + dblclick(kMain, row) + "type n\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(content("a.txt"), "keep");
  const Lines main = r.window(kMain);
  ASSERT_GE(main.size(), 2u);
  EXPECT_EQ(main.back(), "C:\\SUB>");
  // One question, answered by the n: the line end was not taken for an answer.
  EXPECT_EQ(std::count_if(main.begin(), main.end(),
                          [](const std::string& l) { return l.find("(y/n/s)?") != std::string::npos; }),
            1);
  EXPECT_NE(std::find(main.begin(), main.end(), "    0 File(s) erased."), main.end());
}

}  // namespace
