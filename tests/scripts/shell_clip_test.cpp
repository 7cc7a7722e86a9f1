// Redirection with "/>n" and the clip windows: creation, titles, reuse, the words a command
// sees, and listclip, switch, close, cls and exit.
#include <string>

#include "scripts/script_runner.h"

namespace {

using scripttest::Lines;
using scripttest::Result;
using scripttest::clip_title;

// Window titles, by which the tests pick a window out of a run's result. The main window's title
// is also the start of the other two kinds, so a test for clip windows has to compare more than
// this word.
constexpr const char* kMain = "Tarnbeck";
constexpr const char* kDetail = "Tarnbeck 2.0 - Help Detail";
// The tests use made-up words such as aaa and xyz as commands because each one yields exactly this
// line. Where the line turns up shows which window took the output.
constexpr const char* kUnknown = "Unknown command or file not found.";
// The dump shows tabs as blanks; each window ends with its current line, empty after a line end.
const std::string kListHead = std::string(24, ' ') + "Clipboard list";

// Most checks read the windows as the run left them, so an expected main window ends with the
// prompt that waits for the next command. Tests that need an earlier moment put a screen action
// into the script and read the dumps by number, from 0.
class ShellClip : public scripttest::ScriptTest {
 protected:
  // The heading line of the help page shown in the detail window, "" when there is none.
  static std::string help_heading(const Result& r) {
    // The empty check has to come first, since front() on an empty list is undefined.
    const Lines page = r.window(kDetail);
    return page.empty() ? "" : page.front();
  }
  // Matches the title's start only, so neither the main window nor the help window counts. The
  // prefix must stay equal to the start of what clip_title builds: the callers all expect false,
  // and with a stale prefix they would pass without checking anything.
  static bool has_clip_window(const Result& r) {
    for (const std::string& t : r.titles())
      if (t.rfind("Tarnbeck Clipboard", 0) == 0) return true;
    return false;
  }
};

TEST_F(ShellClip, OutputOfAnUnknownCommandGoesToTheClipWindowAndListclipNamesIt) {
  const Result r = run(type_lines({"xyz />5", "listclip"}));
  ASSERT_EQ(r.status, 0) << r.err;
  // No message stands between the two prompts: it went to window 5. The list then names that
  // window by its full title.
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>xyz />5", "C:\\>listclip", kListHead, "",
                                    clip_title(5, "xyz"), "C:\\>"}));
  EXPECT_EQ(r.window(clip_title(5, "xyz")), (Lines{kUnknown, ""}));
}

TEST_F(ShellClip, TheTitleTakesTheLineUpToTheCommandWordAsTyped) {
  // The two leading blanks and the capital X are kept, while the arguments a and b are left out of
  // the title.
  const Result r = run(type_lines({"  Xyz a b />3"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.has_window(clip_title(3, "  Xyz"))) << testing::PrintToString(r.titles());
}

TEST_F(ShellClip, AReusedWindowIsClearedAndKeepsItsTitle) {
  // Both commands write the same message, so a single copy in the window shows that it was cleared
  // before the second one wrote.
  const Result r = run(type_lines({"aaa />1", "bbb />1"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(clip_title(1, "aaa")), (Lines{kUnknown, ""}));
  EXPECT_FALSE(r.has_window(clip_title(1, "bbb")));
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>aaa />1", "C:\\>bbb />1", "C:\\>"}));
}

TEST_F(ShellClip, OnlyTheFirstDigitNamesTheWindow) {
  const Result r = run(type_lines({"aaa />12"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(clip_title(1, "aaa")), (Lines{kUnknown, ""}));
}

TEST_F(ShellClip, ARedirectionWithoutADigitShowsHelpAndRunsNothing) {
  // Had switch run, it would have complained about the 10. The bare prompt after the typed line
  // shows that it did not.
  for (const char* line : {"switch 10 />", "switch 10 />x"}) {
    const Result r = run(type_lines({line}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.window(kMain), (Lines{std::string("C:\\>") + line, "C:\\>"})) << line;
    EXPECT_EQ(help_heading(r), "(Tarnbeck Clip Functions)") << line;
    EXPECT_FALSE(has_clip_window(r)) << line;
  }
}

TEST_F(ShellClip, TheMarkerInsideAWordIsNoRedirection) {
  // No blank stands before the marker, so /w/>1 is one word and goes to switch as it is.
  const Result r = run(type_lines({"switch /w/>1"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>switch /w/>1", "C:\\>"}));
  EXPECT_FALSE(has_clip_window(r));
}

TEST_F(ShellClip, TheCommandSeesOnlyTheWordsBeforeTheRedirection) {
  // Seen, 10 is an invalid clip number; dropped, switch has no word and says nothing.
  const Result r = run(type_lines({"switch />3 10", "switch 10 />4"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(clip_title(3, "switch")), (Lines{""}));
  // This message has no line end, so no empty last line follows it here, unlike the windows that
  // hold kUnknown.
  EXPECT_EQ(r.window(clip_title(4, "switch")), (Lines{"Invalid parameter - 10"}));
  // Output went back to the main window for the prompts.
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>switch />3 10", "C:\\>switch 10 />4", "C:\\>"}));
}

TEST_F(ShellClip, ListclipGoesBySlotAndListsItsOwnWindow) {
  // The windows are opened in the order 4, 1, 2 but listed as 1, 2, 4. Window 2 appears in its own
  // list, so it exists before listclip writes.
  const Result r = run(type_lines({"listclip", "ddd />4", "aaa />1", "listclip />2"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines main = r.window(kMain);
  // Guards the iterator range below, which would run past the end of a shorter list.
  ASSERT_GE(main.size(), 3u);
  EXPECT_EQ(Lines(main.begin(), main.begin() + 3),
            (Lines{"C:\\>listclip", kListHead, ""}));
  EXPECT_EQ(r.window(clip_title(2, "listclip")),
            (Lines{kListHead, "", clip_title(1, "aaa"), clip_title(2, "listclip"),
                   clip_title(4, "ddd"), ""}));
}

TEST_F(ShellClip, CloseAllInAnyCaseClosesEveryClipWindow) {
  for (const char* word : {"/all", "/ALL", "/All"}) {
    // Slots 0 and 9 are the two ends of the valid range, with 3 as one between them.
    const Result r = run(type_lines({"aaa />0", "bbb />3", "ccc />9", std::string("close ") + word}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(has_clip_window(r)) << word << testing::PrintToString(r.titles());
    EXPECT_EQ(r.window(kMain).back(), "C:\\>");
  }
}

TEST_F(ShellClip, CloseAllWithANumberOutOfRangeClosesAllThenComplains) {
  // Slot 3 is free, so only /all can have closed windows 1 and 2.
  const Result r = run(type_lines({"aaa />1", "bbb />2", "close 3 /all"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(has_clip_window(r));

  const Result r2 = run(type_lines({"aaa />1", "bbb />2", "close 12 /all"}));
  ASSERT_EQ(r2.status, 0) << r2.err;
  EXPECT_FALSE(has_clip_window(r2));
  // The message ends without a line end, so the next prompt lands on the same row.
  EXPECT_EQ(r2.window(kMain).back(), "Invalid parameter - 12C:\\>");
  EXPECT_EQ(help_heading(r2), "(Close)");
}

TEST_F(ShellClip, AClipNumberOutOfRangeIsReportedWithTheCommandsHelp) {
  struct Case {
    const char* line;
    // The last row of the main window: the message with the prompt joined to it.
    const char* message;
    const char* heading;
  };
  // Slot 1 is open in each run because 65537 is 65536 + 1 and -65535 is -65536 + 1: cut to 16
  // bits, both would be 1. A close that cut them would take the aaa window away, and the
  // has_window check would fail.
  const Case cases[] = {
      {"close -1", "Invalid parameter - -1C:\\>", "(Close)"},
      {"switch 10", "Invalid parameter - 10C:\\>", "(Switch)"},
      {"switch -3", "Invalid parameter - -3C:\\>", "(Switch)"},
      // A number past the 16-bit range names no slot, whatever its low bits are.
      {"close 65537", "Invalid parameter - 65537C:\\>", "(Close)"},
      {"switch 65537", "Invalid parameter - 65537C:\\>", "(Switch)"},
      {"close -65535", "Invalid parameter - -65535C:\\>", "(Close)"},
  };
  for (const Case& c : cases) {
    const Result r = run(type_lines({"aaa />1", c.line}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.window(kMain).back(), c.message) << c.line;
    EXPECT_EQ(help_heading(r), c.heading) << c.line;
    // The open clip window is left alone.
    EXPECT_TRUE(r.has_window(clip_title(1, "aaa"))) << c.line;
  }
}

TEST_F(ShellClip, CloseTakesAWordThatIsNoNumberAsZero) {
  for (const char* line : {"close abc", "close"}) {
    // Slot 1 is open as well, to show that a missing or non-numeric word means slot 0 and not
    // every window.
    const Result r = run(type_lines({"aaa />0", "bbb />1", line}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(r.has_window(clip_title(0, "aaa"))) << line;
    EXPECT_TRUE(r.has_window(clip_title(1, "bbb"))) << line;
  }
}

TEST_F(ShellClip, CloseOfAFreeSlotDoesNothing) {
  // 7 is in range, so a free slot brings no message, unlike a number out of range.
  const Result r = run(type_lines({"aaa />1", "close 7"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.has_window(clip_title(1, "aaa")));
  EXPECT_EQ(r.window(kMain).back(), "C:\\>");
}

TEST_F(ShellClip, AClosedSlotIsMadeAnewWithANewTitle) {
  // Unlike plain reuse, which keeps the old title, closing frees the slot and the next command
  // names it.
  const Result r = run(type_lines({"aaa />1", "close 1", "bbb />1"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.has_window(clip_title(1, "aaa")));
  EXPECT_EQ(r.window(clip_title(1, "bbb")), (Lines{kUnknown, ""}));
}

TEST_F(ShellClip, ClosingTheClipWindowACommandWritesToReturnsToTheMainWindow) {
  // The second command closes the window its own output goes to. The prompt and the empty list
  // after it must then appear in the main window.
  const Result r = run(type_lines({"aaa />3", "close 3 />3", "listclip"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(has_clip_window(r));
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>aaa />3", "C:\\>close 3 />3", "C:\\>listclip",
                                    kListHead, "", "C:\\>"}));
}

TEST_F(ShellClip, SwitchRaisesAnOpenClipWindowAndRestoresItsIcon) {
  const std::string title = clip_title(1, "aaa");
  // The message is never written to the main window here, so finding it in a dump means that the
  // clip window is showing its text.
  const Result r = run(type_lines({"aaa />1"}) + "minimize \"" + title + "\"\nscreen\n" +
                       type_in_main({"switch 1"}) + "screen\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // As an icon the window's text is off the screen; restored and on top it is back.
  EXPECT_EQ(r.screen(0).find(kUnknown), std::string::npos) << r.screen(0);
  EXPECT_NE(r.screen(1).find(kUnknown), std::string::npos) << r.screen(1);
}

TEST_F(ShellClip, ARedirectionToAnIconRestoresItAndWritesThere) {
  const std::string title = clip_title(1, "aaa");
  const Result r = run(type_lines({"aaa />1"}) + "minimize \"" + title + "\"\nscreen\n" +
                       type_in_main({"bbb />1"}) + "screen\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.screen(0).find(kUnknown), std::string::npos) << r.screen(0);
  EXPECT_NE(r.screen(1).find(kUnknown), std::string::npos) << r.screen(1);
  // The window keeps the title from aaa and holds one message, not two, so an icon is reused just
  // as an open window is.
  EXPECT_EQ(r.window(title), (Lines{kUnknown, ""}));
}

TEST_F(ShellClip, ClsClearsTheOutputWindowUnlessAskedForHelp) {
  // /w is no help request, so cls still clears, its own typed line included, and only the new
  // prompt is left.
  const Result r = run(type_lines({"aaa", "cls /w"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>"}));

  // A word that merely begins with ? counts as a help request too; the window then keeps its text.
  for (const char* line : {"cls ?", "cls ?x", "cls /?"}) {
    const Result h = run(type_lines({"aaa", line}));
    ASSERT_EQ(h.status, 0) << h.err;
    EXPECT_EQ(h.window(kMain),
              (Lines{"C:\\>aaa", kUnknown, std::string("C:\\>") + line, "C:\\>"}))
        << line;
    EXPECT_EQ(help_heading(h), "(Cls)") << line;
  }
}

TEST_F(ShellClip, ClsRedirectedClearsOnlyTheClipWindow) {
  const Result r = run(type_lines({"aaa />5", "cls />5"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(clip_title(5, "aaa")), (Lines{""}));
  // The main window keeps both typed lines, as cls acts on the window its output is sent to.
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>aaa />5", "C:\\>cls />5", "C:\\>"}));
}

TEST_F(ShellClip, ExitLeavesClipWindowsOpenUntilTheUserClosesThem) {
  const std::string title = clip_title(2, "aaa");
  const Result r = run(type_lines({"aaa />2", "help", "exit"}));
  ASSERT_EQ(r.status, 0) << r.err;
  // The exact list of titles shows that the main window is gone, and with it anything help had
  // opened.
  EXPECT_EQ(r.titles(), (std::vector<std::string>{title}));
  EXPECT_EQ(r.window(title), (Lines{kUnknown, ""}));

  // The program still serves the clip window, and ends when it is closed.
  const Result closed = run(type_lines({"aaa />2", "exit"}) + "close \"" + title + "\"\n");
  // The close line here is a script action on the window, not the shell's own close command.
  EXPECT_EQ(closed.status, 0) << closed.err;
  EXPECT_TRUE(closed.titles().empty()) << testing::PrintToString(closed.titles());
}

TEST_F(ShellClip, AfterARedirectedExitTheShellGoesOnInTheClipWindow) {
  // The redirection opens window 3 before exit runs, so its title carries the word exit and it is
  // there to take over from the main window.
  const std::string title = clip_title(3, "exit");
  // The lines typed before the exit went with the main window; these go to the clip window.
  const Result r = run(type_lines({"exit />3"}) + "activate \"" + title + "\"\n" +
                       type_lines({"aaa", "cls", "listclip"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.titles(), (std::vector<std::string>{title}));
  // cls clears the window the shell now writes to.
  EXPECT_EQ(r.window(title), (Lines{"C:\\>listclip", kListHead, "", title, "C:\\>"}));
}

TEST_F(ShellClip, HelpRequestsOfTheWindowCommands) {
  struct Case {
    const char* line;
    const char* heading;
  };
  // The help request wins over the command's work: close /all /? must leave the aaa window open,
  // which the last check in the loop confirms.
  const Case cases[] = {
      {"listclip /?", "(Listclip)"},
      {"switch 1 /?", "(Switch)"},
      {"close /all /?", "(Close)"},
      {"exit /?", "(Exit)"},
  };
  for (const Case& c : cases) {
    const Result r = run(type_lines({"aaa />1", c.line}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(help_heading(r), c.heading) << c.line;
    EXPECT_EQ(r.window(kMain).back(), "C:\\>") << c.line;
    EXPECT_TRUE(r.has_window(clip_title(1, "aaa"))) << c.line;
  }
}

}  // namespace
