// File > Save Buffer... as a user does it: the Save As dialog, its overwrite question, and the
// file written (title, an empty line, every stored line, CR LF line ends).
#include "tests/scripts/script_runner.h"

namespace {

using scripttest::Lines;
using scripttest::Result;

class SaveBufferScript : public scripttest::ScriptTest {
 protected:
  // Only the command word goes into the title, so `ver />1` gives "Tarnbeck Clipboard 1 (ver)".
  const std::string clip = scripttest::clip_title(1, "ver");
};

TEST_F(SaveBufferScript, TheMainWindowSavesItsTitleAnEmptyLineAndThePromptLine) {
  Result r = run("menu \"Tarnbeck\" Save Buffer...\nsaveas C:\\OUT.LOG\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // The prompt line has no line end on screen, yet gets its CR LF like any other. The name typed
  // in capitals is looked up in lower case on the host.
  EXPECT_EQ(content("out.log"), "Tarnbeck\r\n\r\nC:\\>\r\n");
}

TEST_F(SaveBufferScript, AWindowEndingWithALineFeedSavesAnEmptyLastLine) {
  Result r = run("type ver />1\\n\nmenu \"" + clip + "\" Save Buffer...\nsaveas c:\\clip.txt\n");
  EXPECT_EQ(r.status, 0) << r.err;
  Lines shown = r.window(clip);
  std::string want = clip + "\r\n\r\n";
  for (const std::string& l : shown) want += l + "\r\n";
  EXPECT_EQ(content("clip.txt"), want);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown.back(), "");  // the current line is empty and saved too
  // These four bytes are the CR LF of the last line with text and that of the empty line after it.
  EXPECT_EQ(want.substr(want.size() - 4), "\r\n\r\n");
}

TEST_F(SaveBufferScript, TheDialogProposesTheModuleNameFirstAndThenTheNameChosenBefore) {
  // Both saves belong to one run, as the second proposal depends on the first save. Each dump
  // comes before its saveas, while the dialog is still open to be read.
  Result r = run("menu \"Tarnbeck\" Save Buffer...\ndump\nsaveas C:\\ONE.LOG\n"
                 "menu \"Tarnbeck\" Save Buffer...\ndump\nsaveas cancel\n");
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<Lines> dialogs;
  for (const auto& w : r.windows)
    if (w.title == "Save As") dialogs.push_back(w.lines);
  ASSERT_EQ(dialogs.size(), 2u) << r.out;
  EXPECT_EQ(dialogs[0].front(), "File Name: tarnbeck.LOG");
  EXPECT_EQ(dialogs[1].front(), "File Name: C:\\ONE.LOG");
  EXPECT_TRUE(exists("one.log"));
}

TEST_F(SaveBufferScript, AnExistingFileIsReplacedOnlyAfterYes) {
  make_file("old.log", "keep me");
  // Answering no leads back to the Save As dialog, so a cancel must follow to close it.
  Result no = run("menu \"Tarnbeck\" Save Buffer...\nsaveas C:\\OLD.LOG\ndump\nanswer no\nsaveas cancel\n");
  EXPECT_EQ(no.status, 0) << no.err;
  EXPECT_EQ(content("old.log"), "keep me");
  Lines question = no.window("Save As");
  bool asked = false;
  for (const auto& w : no.windows)
    if (w.lines.size() >= 2 && w.lines[0] == "C:\\OLD.LOG already exists." &&
        w.lines[1] == "Do you want to replace it?")
      asked = true;
  EXPECT_TRUE(asked) << no.out;

  // This run starts on the same drive and needs the old file still there, or there would be no
  // question for the yes to answer.
  Result yes = run("menu \"Tarnbeck\" Save Buffer...\nsaveas C:\\OLD.LOG\nanswer yes\n");
  EXPECT_EQ(yes.status, 0) << yes.err;
  EXPECT_EQ(content("old.log"), "Tarnbeck\r\n\r\nC:\\>\r\n");
}

TEST_F(SaveBufferScript, CancelWritesNothing) {
  Result r = run("menu \"Tarnbeck\" Save Buffer...\nsaveas cancel\ntype dir\\n\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(exists("tarnbeck.log"));
  Lines main = r.window("Tarnbeck");
  ASSERT_FALSE(main.empty());
  EXPECT_EQ(main.front(), "C:\\>dir");  // the shell goes on, its text unchanged by saving
}

TEST_F(SaveBufferScript, AFileThatCannotBeCreatedShowsNothing) {
  Result r = run("menu \"Tarnbeck\" Save Buffer...\nsaveas C:\\NODIR\\X.LOG\ntype ver\\n\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(exists("nodir"));
  // A dump lists the topmost window last, so a box left open over the main window would show up
  // here.
  EXPECT_EQ(r.titles().back(), "Tarnbeck");  // no message box was left to answer
}

TEST_F(SaveBufferScript, AFullDiskShowsTheFullNameAndKeepsWhatWasWritten) {
  std::string script;
  // Six commands outgrow the limit even without their output: 12 bytes of header, six times 9 for
  // "C:\>ver" and 6 for the last prompt make 72, over 60.
  for (int i = 0; i < 6; ++i) script += "type ver\\n\n";
  script += "menu \"Tarnbeck\" Save Buffer...\nsaveas C:\\FULL.LOG\ndump\nanswer ok\n";
  // The 60 is the file-size limit in bytes, not a timeout. The dump goes to a pipe, which the
  // limit does not touch.
  Result r = run(script, {}, 60);
  EXPECT_EQ(r.status, 0) << r.err;
  Lines box = r.window("Save Buffer");
  ASSERT_GE(box.size(), 2u) << r.out;
  EXPECT_EQ(box[0], "Problem writing C:\\FULL.LOG");
  EXPECT_EQ(box[1], "Insufficient disk space ?");
  std::string saved = content("full.log");
  std::string whole = "Tarnbeck\r\n\r\n";
  for (const std::string& l : r.window("Tarnbeck")) whole += l + "\r\n";
  // What fitted is there, in order: the header and the lines before the one that did not fit.
  EXPECT_EQ(saved.size(), 60u);
  EXPECT_LT(saved.size(), whole.size());
  // The limit counts bytes, so the last line saved may be cut short; a comparison of whole lines
  // would not do.
  EXPECT_EQ(whole.compare(0, saved.size(), saved), 0) << saved;
}

}  // namespace
