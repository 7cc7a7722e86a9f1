// The single-key questions of copy, del and ren take end of input (Ctrl+Z) as one more key
// that answers nothing: the question waits on for y, n (or s), and nothing is echoed for it.
#include "scripts/files_copy_fixture.h"
#include "support/case_names.h"

namespace {

using namespace filestest;

struct AnswerCase {
  const char* line;     // the command typed
  const char* keys;     // the keys typed at the question, as a script "type" text
  Lines want;           // the main window afterwards
  Lines files;          // drive C: afterwards
  const char* b_txt;    // the bytes of b.txt afterwards, when it is there
  friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.line << " / " << c.keys; }
};

class EndOfInputAtAQuestion : public FilesTest, public testing::WithParamInterface<AnswerCase> {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    c.write("a.txt", "a");
    c.write("b.txt", "b");
  }
};

TEST_P(EndOfInputAtAQuestion, IsPassedOver) {
  const AnswerCase& p = GetParam();
  const Result r = run(cmd(p.line) + keys(p.keys));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.trimmed_window(kMain), p.want);
  EXPECT_EQ(c.list(), p.files);
  if (c.exists("b.txt")) {
    EXPECT_EQ(c.read("b.txt"), p.b_txt);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Questions, EndOfInputAtAQuestion,
    testing::Values(
        AnswerCase{"copy a.txt x.txt /P", "\\x1ay",
                   {"C:\\>copy a.txt x.txt /P", "Copy A.TXT to x.txt (y/n/s)?y", "A.TXT => x.txt",
                    "    1 File(s) copyed.", "C:\\>"},
                   {"a.txt", "b.txt", "x.txt"}, "b"},
        AnswerCase{"copy a.txt x.txt /P", "\\x1an",
                   {"C:\\>copy a.txt x.txt /P", "Copy A.TXT to x.txt (y/n/s)?n",
                    "    0 File(s) copyed.", "C:\\>"},
                   {"a.txt", "b.txt"}, "b"},
        AnswerCase{"copy a.txt b.txt /R", "\\x1ay",
                   {"C:\\>copy a.txt b.txt /R", "b.txt exists. Overwrite (y/n)?y", "A.TXT => b.txt",
                    "    1 File(s) copyed.", "C:\\>"},
                   {"a.txt", "b.txt"}, "a"},
        AnswerCase{"copy a.txt b.txt /R", "\\x1an",
                   {"C:\\>copy a.txt b.txt /R", "b.txt exists. Overwrite (y/n)?n",
                    "    0 File(s) copyed.", "C:\\>"},
                   {"a.txt", "b.txt"}, "b"},
        AnswerCase{"del *.*", "\\x1ay",
                   {"C:\\>del *.*", "Erasing *.*. Are you sure (y/n)?y", "Erasing A.TXT",
                    "Erasing B.TXT", "    2 File(s) erased.", "C:\\>"},
                   {}, ""},
        AnswerCase{"del *.*", "\\x1an",
                   {"C:\\>del *.*", "Erasing *.*. Are you sure (y/n)?n", "    0 file(s) erased.",
                    "C:\\>"},
                   {"a.txt", "b.txt"}, "b"},
        AnswerCase{"del a.txt /P", "\\x1ay",
                   {"C:\\>del a.txt /P", "Erase A.TXT (y/n/s)?y", "Erasing A.TXT",
                    "    1 File(s) erased.", "C:\\>"},
                   {"b.txt"}, "b"},
        AnswerCase{"del a.txt /P", "\\x1an",
                   {"C:\\>del a.txt /P", "Erase A.TXT (y/n/s)?n", "    0 File(s) erased.",
                    "C:\\>"},
                   {"a.txt", "b.txt"}, "b"},
        AnswerCase{"ren a.txt z.txt /P", "\\x1ay",
                   {"C:\\>ren a.txt z.txt /P", "Renaming a.txt to z.txt. Are you sure (y/n/s)?y",
                    "a.txt -> z.txt", "C:\\>"},
                   {"b.txt", "z.txt"}, "b"},
        AnswerCase{"ren a.txt z.txt /P", "\\x1an",
                   {"C:\\>ren a.txt z.txt /P", "Renaming a.txt to z.txt. Are you sure (y/n/s)?n",
                    "C:\\>"},
                   {"a.txt", "b.txt"}, "b"},
        // Several, among other keys that answer nothing: still the one answer that counts.
        AnswerCase{"del *.*", "\\x1aq\\x1a\\x1aY",
                   {"C:\\>del *.*", "Erasing *.*. Are you sure (y/n)?qY", "Erasing A.TXT",
                    "Erasing B.TXT", "    2 File(s) erased.", "C:\\>"},
                   {}, ""},
        // Ctrl+Z alone answers nothing: the question still waits and nothing has changed.
        AnswerCase{"copy a.txt x.txt /P", "\\x1a",
                   {"C:\\>copy a.txt x.txt /P", "Copy A.TXT to x.txt (y/n/s)?"},
                   {"a.txt", "b.txt"}, "b"},
        AnswerCase{"ren a.txt z.txt /P", "\\x1a",
                   {"C:\\>ren a.txt z.txt /P", "Renaming a.txt to z.txt. Are you sure (y/n/s)?"},
                   {"a.txt", "b.txt"}, "b"}),
    support::case_names([](const AnswerCase& c) { return std::string(c.line) + " " + c.keys; }));

}  // namespace
