// What a started program gets of its line: the line in UTF-8 as typed, characters beyond the
// window's code page included, and a line with a shell operator run by the host's shell in
// one program window.
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scripts/script_runner.h"

namespace {

using scripttest::Lines;
using scripttest::Result;
using scripttest::type_line;

constexpr const char* kMain = "Tarnbeck";
constexpr const char* kUnknown = "Unknown command or file not found.";

class ProgramLines : public scripttest::ScriptTest {
 protected:
  static std::string wait(const std::string& title, const std::string& text = "") {
    std::string s = "wait \"" + title + "\"";
    if (!text.empty()) s += " \"" + text + "\"";
    return s + " 10\n";
  }
};

TEST_F(ProgramLines, AProgramGetsTheLineInUtf8AsTyped) {
  make_recorder("rec", "got");
  // é is in the window's code page, 日 and 本 and the smiley are not: the shell's own line
  // shows them as "?".
  const Result r = run(type_line("rec caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x99\x82"));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(wait_for("got"));
  EXPECT_EQ(content("got"), "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x99\x82\n");
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>rec caf\xE9 ?? ?", "C:\\>"}));
}

// A pasted line is typed as the same characters typed one by one would be: from the host's
// terminal, and from the desktop's own clipboard (text copied out of a program's window).
TEST_F(ProgramLines, APastedLineReachesTheProgramInUtf8) {
  make_recorder("rec", "got");
  make_file("show.sh", "#!/bin/sh\nprintf 'rec \\342\\202\\254 \\346\\227\\245\\n'\n", 0755);
  const std::string host_paste = "type \\e[200~rec \xE2\x82\xAC \xE6\x97\xA5\\e[201~\\n\n";
  const std::string own_clipboard = type_line("show.sh") + wait("show.sh (finished)") +
                                    "drag \"show.sh (finished)\" 1 1 1 7\nkey Ctrl+Ins\n"
                                    "activate \"Tarnbeck\"\nkey Shift+Ins\ntype \\n\n";
  for (const std::string& script : {host_paste, own_clipboard}) {
    SCOPED_TRACE(script);
    ::unlink(host("got").c_str());
    const Result r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(wait_for("got"));
    EXPECT_EQ(content("got"), "\xE2\x82\xAC \xE6\x97\xA5\n");
    // The shell's own line holds the code page's euro sign and "?" for what the page lacks.
    const Lines main = r.window(kMain);
    EXPECT_NE(std::find(main.begin(), main.end(), "C:\\>rec \x80 ?"), main.end()) << testing::PrintToString(main);
  }
}

TEST_F(ProgramLines, AHostFileNamedBeyondTheCodePageIsReached) {
  make_file("caf\xC3\xA9.txt", "one\n");
  make_file("\xE6\x97\xA5.txt", "two\n");
  const Result r = run(type_line("cat caf\xC3\xA9.txt \xE6\x97\xA5.txt") + wait("cat caf\xE9.txt ?.txt (finished)"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.trimmed_window("cat caf\xE9.txt ?.txt (finished)"), (Lines{"one", "two"}));
}

TEST_F(ProgramLines, TheComAttemptCarriesTheTypedRestOfTheLine) {
  make_recorder("foo.com", "com");
  const Result r = run(type_line("foo \xE6\x97\xA5 b"));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(wait_for("com"));
  EXPECT_EQ(content("com"), "\xE6\x97\xA5 b\n");
}

TEST_F(ProgramLines, TheTemplateKeyCopiesWhatWasTyped) {
  make_recorder("rec1", "got1");
  make_recorder("rec2", "got2");
  // F3 copies the previous line from the fifth character on: " 日".
  const Result r = run(type_line("rec1 \xE6\x97\xA5") + "type rec2\nkey F3\nkey Enter\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(wait_for("got2"));
  EXPECT_EQ(content("got2"), "\xE6\x97\xA5\n");
}

// The program lookup comes first: a first word naming nothing is unknown, and a built-in
// command takes the operator as one of its words, as before.
TEST_F(ProgramLines, APipeRunsInTheHostShellInTheCurrentDirectory) {
  make_dir("sub");
  for (const char* f : {"sub/a", "sub/b", "sub/c"}) make_file(f, "x");
  const Result r = run(type_line("cd sub") + type_line("ls -1 | wc -l") + wait("ls -1 | wc -l (finished)") +
                       "activate \"Tarnbeck\"\n" + type_line("nosuch-prog | wc -l > out.txt") +
                       type_line("dir > d.txt"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.trimmed_window("ls -1 | wc -l (finished)"), (Lines{"3"}));
  const Lines main = r.window(kMain);
  ASSERT_GE(main.size(), 5u);
  EXPECT_EQ(Lines(main.begin(), main.begin() + 5),
            (Lines{"C:\\>cd sub", "C:\\SUB>ls -1 | wc -l", "C:\\SUB>nosuch-prog | wc -l > out.txt", kUnknown,
                   "C:\\SUB>dir > d.txt"}));
  EXPECT_FALSE(exists("sub/out.txt"));
  EXPECT_FALSE(exists("sub/d.txt"));
  EXPECT_EQ(r.titles(), (std::vector<std::string>{"ls -1 | wc -l (finished)", kMain}));
}

TEST_F(ProgramLines, OperatorsOfTheHostShellAct) {
  // Each line leaves its file by a rename at its end, so the file appears whole.
  struct Case {
    const char* line;
    const char* file;
    const char* holds;
  };
  const Case cases[] = {
      {"echo one > t1; mv t1 out1", "out1", "one\n"},
      {"echo \xE6\x97\xA5 >> t2 && echo two >> t2 && mv t2 out2", "out2", "\xE6\x97\xA5\ntwo\n"},
      {"ls nothing-here 2> t3; mv t3 out3", "out3", "nothing-here"},
      {"false || echo alt > t4 && mv t4 out4", "out4", "alt\n"},
      {"tr a b < in5 > t5 & wait; mv t5 out5", "out5", "bbb\n"},
  };
  make_file("in5", "aaa\n");
  std::string script;
  for (const Case& c : cases) script += type_line(c.line);
  const Result r = run(script);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const Case& c : cases) {
    ASSERT_TRUE(wait_for(c.file)) << c.line;
    EXPECT_NE(content(c.file).find(c.holds), std::string::npos) << c.line << ": " << content(c.file);
  }
}

TEST_F(ProgramLines, TheClipWordReachesTheProgramAsAnArgumentInAShellLine) {
  make_recorder("rec", "got");
  // The host's shell finds its programs by its PATH: one of the current directory goes by ./.
  // An operator inside double quotes is the program's text.
  const Result r = run(type_line("./rec \"x | y\" a />4 && true"));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(wait_for("got"));
  EXPECT_EQ(content("got"), "x | y a />4\n");
  EXPECT_FALSE(exists("4"));
  EXPECT_EQ(r.window("Tarnbeck Clipboard 4 (./rec)"), (Lines{""}));
}

}  // namespace
