// cd, up, md, rd, the drive change and vol, run headless over two fixture drives.
#include <string>

#include "files_dirs_fixture.h"
#include "support/case_names.h"

namespace {

using namespace dirstest;

// C: sub\deep\, sub\file.txt, empty\. A: (label OTHER) adir\.
class DirsScript : public DirsTest {
 protected:
  void SetUp() override {
    DirsTest::SetUp();
    c_dir("sub/deep");
    c_file("sub/file.txt", "f");
    c_dir("empty");
    a_dir("adir");
    a_label = "OTHER";
  }
  bool c_has(const std::string& rel) const { return fs::exists(host(rel)); }
  bool a_has(const std::string& rel) { return fs::exists(a_drive() + "/" + rel); }
};

struct QuietCase {
  Lines cmds;
  std::string final_prompt;  // the prompt left waiting
};

class QuietCommands : public DirsScript, public ::testing::WithParamInterface<QuietCase> {};

// These print nothing at all; only the prompt shows where they lead.
TEST_P(QuietCommands, PromptAfterwards) {
  const QuietCase& c = GetParam();
  auto s = session(c.cmds);
  // A session gives one step per command plus one for the prompt still waiting, so s[k] belongs to
  // cmds[k] and s.back() is the final prompt. The assertion ends the test before a short session
  // is indexed out of range.
  ASSERT_EQ(s.size(), c.cmds.size() + 1) << last.out;
  for (size_t k = 0; k < c.cmds.size(); ++k) EXPECT_EQ(s[k].out, Lines{}) << c.cmds[k];
  EXPECT_EQ(s.back().prompt, c.final_prompt);
  // Commands that open a help page also leave the output empty, so only this check tells a quiet
  // command from one that fell back to its help.
  EXPECT_FALSE(last.has_window(DETAIL));
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuietCommands,
    ::testing::Values(
        QuietCase{{"cd sub"}, "C:\\SUB>"}, QuietCase{{"chdir sub\\deep"}, "C:\\SUB\\DEEP>"},
        QuietCase{{"cd c:\\sub"}, "C:\\SUB>"}, QuietCase{{"CD C:\\SUB"}, "C:\\SUB>"},
        QuietCase{{"cd\\sub\\deep", "cd.."}, "C:\\SUB>"}, QuietCase{{"cd sub", "cd\\"}, "C:\\>"},
        QuietCase{{"cd a:"}, "A:\\>"}, QuietCase{{"cd a:\\adir"}, "A:\\ADIR>"},
        QuietCase{{"cd nothere"}, "C:\\>"}, QuietCase{{"cd sub", "cd nothere\\deeper"}, "C:\\SUB>"},
        // The drive change stays although the directory does not exist.
        QuietCase{{"cd a:\\nothere"}, "A:\\>"}, QuietCase{{"cd sub\\deep", "up"}, "C:\\SUB>"},
        QuietCase{{"cd sub\\deep", "up", "up", "up"}, "C:\\>"}, QuietCase{{"up"}, "C:\\>"},
        QuietCase{{"up sub"}, "C:\\>"}, QuietCase{{"a:"}, "A:\\>"},
        QuietCase{{"a:", "C:"}, "C:\\>"},
        // Each drive keeps its own current directory.
        QuietCase{{"cd a:\\adir", "c:", "a:"}, "A:\\ADIR>"},
        QuietCase{{"cd sub", "a:", "c:"}, "C:\\SUB>"},
        // Unmapped and impossible drives change nothing, without a message.
        QuietCase{{"q:"}, "C:\\>"}, QuietCase{{"cd sub", "1:"}, "C:\\SUB>"},
        QuietCase{{"md new"}, "C:\\>"}, QuietCase{{"rd empty"}, "C:\\>"}),
    support::case_names([](const QuietCase& c) { return support::words_text(c.cmds); }));

struct HelpCase {
  std::string command;
  std::string syntax;  // a line of the topic's page
  std::string final_prompt;
};

class HelpPages : public DirsScript, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpPages, ShownWithoutOutput) {
  auto s = session({GetParam().command});
  ASSERT_EQ(s.size(), 2u) << last.out;
  EXPECT_EQ(s[0].out, Lines{});
  EXPECT_TRUE(detail_shows(GetParam().syntax)) << GetParam().command;
  EXPECT_EQ(s[1].prompt, GetParam().final_prompt);
}

// Three ways lead to a page: a bare cd, md or rd, the /? switch even after a usable argument, and
// an unmapped drive given to cd or md. rd with an unmapped drive is not listed because it prints a
// message instead.
INSTANTIATE_TEST_SUITE_P(Table, HelpPages,
                         ::testing::Values(HelpCase{"cd", "Syntax: CD [dir-name]", "C:\\>"},
                                           HelpCase{"cd sub /?", "Syntax: CD [dir-name]", "C:\\>"},
                                           HelpCase{"chdir /?", "Syntax: CD [dir-name]", "C:\\>"},
                                           // A drive that cannot be selected.
                                           HelpCase{"cd q:\\sub", "Syntax: CD [dir-name]", "C:\\>"},
                                           HelpCase{"up /?", "Syntax: up", "C:\\>"},
                                           HelpCase{"md", "Syntax: MD [dir-name]", "C:\\>"},
                                           HelpCase{"mkdir x /?", "Syntax: MD [dir-name]", "C:\\>"},
                                           HelpCase{"md q:\\x", "Syntax: MD [dir-name]", "C:\\>"},
                                           HelpCase{"rd", "Syntax: RD [dir-name]", "C:\\>"},
                                           HelpCase{"rmdir /?", "Syntax: RD [dir-name]", "C:\\>"},
                                           HelpCase{"vol /?", "Syntax: vol [drive]", "C:\\>"}),
    support::case_names([](const HelpCase& c) { return c.command; }));

TEST_F(DirsScript, HelpRequestChangesNothing) {
  // The help window takes the focus; the user comes back to the main window each time.
  const std::string back = "activate \"Tarnbeck\"\n";
  // The script is put together by hand because the main window has to be activated between the
  // commands. Otherwise the md line would be typed while the help window still has the focus.
  last = run(type_lines({"cd sub /?"}) + back + type_lines({"md x /?"}) + back +
                 type_lines({"rd empty /?"}) + back,
             drive_options({}));
  auto s = steps(last.window(MAIN));
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s.back().prompt, "C:\\>");
  EXPECT_FALSE(c_has("x"));
  EXPECT_TRUE(c_has("empty"));
}

TEST_F(DirsScript, MakeDirectory) {
  // The second md new fails because the first one made the directory. Only the last level is
  // created: deeper works since sub\deep exists, while miss\x fails and must not leave miss
  // behind. SUB\NEW2, typed in capitals, is looked up on the host as sub/new2.
  auto s = session({"md new", "md new", "md sub\\deep\\deeper", "md miss\\x", "mkdir SUB\\NEW2"});
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[0].out, Lines{});
  EXPECT_EQ(s[1].out, Lines{"Error in making directory."});
  EXPECT_EQ(s[2].out, Lines{});
  EXPECT_EQ(s[3].out, Lines{"Error in making directory."});
  EXPECT_EQ(s[4].out, Lines{});
  EXPECT_TRUE(fs::is_directory(host("new")));
  EXPECT_TRUE(fs::is_directory(host("sub/deep/deeper")));
  EXPECT_TRUE(fs::is_directory(host("sub/new2")));
  EXPECT_FALSE(c_has("miss"));
}

TEST_F(DirsScript, MakeDirectoryOnAnotherDriveLeavesThatDriveCurrent) {
  auto s = session({"md a:\\new", "c:", "md a:\\new"});
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].out, Lines{});
  // The prompt of an answered step includes the command typed after it, so this says that A: was
  // current when c: was entered.
  EXPECT_EQ(s[1].prompt, "A:\\>c:");
  // Also when the creation fails.
  EXPECT_EQ(s[2].out, Lines{"Error in making directory."});
  EXPECT_EQ(s[3].prompt, "A:\\>");
  EXPECT_TRUE(a_has("new"));
  EXPECT_FALSE(c_has("new"));
}

TEST_F(DirsScript, RemoveDirectory) {
  // sub is refused because it holds deep and file.txt. sub\deep is empty and goes, and rd on a
  // plain file fails without deleting it, which the host checks at the end confirm.
  auto s = session({"rd sub", "rd empty", "rd nothere", "rd sub\\deep", "rd sub\\file.txt"});
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[0].out, Lines{"Error in removing directory."});
  EXPECT_EQ(s[1].out, Lines{});
  EXPECT_EQ(s[2].out, Lines{"Error in removing directory."});
  EXPECT_EQ(s[3].out, Lines{});
  EXPECT_EQ(s[4].out, Lines{"Error in removing directory."});
  EXPECT_TRUE(c_has("sub"));
  EXPECT_TRUE(c_has("sub/file.txt"));
  EXPECT_FALSE(c_has("empty"));
  EXPECT_FALSE(c_has("sub/deep"));
}

TEST_F(DirsScript, RemoveTheCurrentDirectoryIsRefused) {
  // The first rd runs inside C:\EMPTY and names it by its absolute path. For the second, A: is
  // left standing in ADIR while C: is made current again; rd a:\adir switches to A: although it
  // fails, so the last prompt is A:\ADIR>.
  auto s = session({"cd empty", "rd \\empty", "cd a:\\adir", "c:", "rd a:\\adir"});
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[1].out, Lines{"Error in removing directory."});
  // The current directory of a drive that is not current.
  EXPECT_EQ(s[4].out, Lines{"Error in removing directory."});
  EXPECT_EQ(s[5].prompt, "A:\\ADIR>");
  EXPECT_TRUE(c_has("empty"));
  EXPECT_TRUE(a_has("adir"));
}

TEST_F(DirsScript, RemoveOnAnotherDrive) {
  // The c: is needed because rd a:\adir leaves A: current. The two bad drives then print a
  // message, and C: stays current.
  auto s = session({"rd a:\\adir", "c:", "rd q:\\x", "rd 1:x"});
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0].out, Lines{});
  EXPECT_EQ(s[1].prompt, "A:\\>c:");
  EXPECT_EQ(s[2].out, Lines{"Invalid drive"});
  EXPECT_EQ(s[3].out, Lines{"Invalid drive"});
  EXPECT_EQ(s[4].prompt, "C:\\>");
  EXPECT_FALSE(a_has("adir"));
}

TEST_F(DirsScript, VolumeLabels) {
  // On C: the answer to vol x could mean an unmapped drive or a current drive without a label. The
  // last command settles it: on A: the same vol x gives the label of A:, so a letter without a
  // colon does not select a drive.
  auto s = session({"vol", "vol a:", "vol A:", "vol x", "vol q:", "a:", "vol", "vol x"});
  ASSERT_EQ(s.size(), 9u) << last.out;
  EXPECT_EQ(s[0].out, Lines{"No volume label."});
  // The letter as typed.
  EXPECT_EQ(s[1].out, Lines{"Drive a: volume label is : OTHER"});
  EXPECT_EQ(s[2].out, Lines{"Drive A: volume label is : OTHER"});
  EXPECT_EQ(s[3].out, Lines{"No volume label."});
  EXPECT_EQ(s[4].out, Lines{"No volume label."});
  EXPECT_EQ(s[6].out, Lines{"Drive A: volume label is : OTHER"});
  EXPECT_EQ(s[7].out, Lines{"Drive A: volume label is : OTHER"});
}

}  // namespace
