// The help tables: sizes, the lookup invariant, the fixed pages and the page layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "shell/helpid.h"
#include "support/help_text.h"

namespace {

using namespace sh;

using support::help_piece;

// The page as it shows on screen: the pieces joined, split at each "\n".
std::vector<std::string> shown_lines(int row) {
  // Rows count from 0 here, while the HELP_ topic numbers count from 1, so callers pass id - 1. A
  // page line that fills two slots comes out as one string, and the final "\n" adds no empty
  // string at the end.
  return support::split_lines(support::help_page_text(row));
}

// Gives the part of a topic name up to the first blank or tab: "Tarnbeck Clip Functions" gives
// "Tarnbeck", while "Md/Mkdir" has no blank and stays whole. The empty last row gives "".
std::string topic_word(int row) {
  std::string name = help_topic[row];
  return name.substr(0, name.find_first_of(" \t"));
}

// memchr keeps the search inside the row's own bytes; a string function would run on into the next
// row if the terminator were missing. The tests below read both tables as C strings and so depend
// on this.
TEST(HelpTables, NamesAndDescriptionsFitTheirRows) {
  for (int r = 0; r < HELP_ROWS; ++r) {
    EXPECT_NE(memchr(help_topic[r], '\0', HELP_TOPIC_SIZE), nullptr) << "row " << r + 1;
    EXPECT_NE(memchr(help_small_detail[r], '\0', HELP_SMALL_SIZE), nullptr) << "row " << r + 1;
  }
}

// The empty row has to come last: an empty word occurs in whatever word was clicked, so the
// first-match lookup would never get past it to a later topic. At the end it catches the words
// that match no topic.
TEST(HelpTables, LastRowIsEmptyInAllThreeTables) {
  EXPECT_STREQ(help_topic[HELP_EMPTY - 1], "");
  EXPECT_STREQ(help_small_detail[HELP_EMPTY - 1], "");
  EXPECT_EQ(help_page_length(HELP_EMPTY - 1), 0);
}

// An empty name in an earlier row would match each clicked word and hide the topics after it. The
// loop leaves out the last row, which is empty on purpose.
TEST(HelpTables, OnlyTheLastRowIsEmpty) {
  for (int r = 0; r < HELP_ROWS - 1; ++r) {
    EXPECT_STRNE(help_topic[r], "") << "row " << r + 1;
    EXPECT_STRNE(help_small_detail[r], "") << "row " << r + 1;
    EXPECT_GT(help_page_length(r), 0) << help_topic[r];
  }
}

TEST(HelpTables, TopicNumbersNameTheirRows) {
  const struct {
    int id;
    const char* name;
  } cases[] = {
      {HELP_ABOUT, "About Tarnbeck"}, {HELP_CLIP, "Tarnbeck Clip Functions"},
      {HELP_ACTIVATE, "Activate"},    {HELP_CD, "Cd/Chdir"},
      {HELP_CLOSE, "Close"},          {HELP_CLS, "Cls"},
      {HELP_COPY, "Copy"},            {HELP_DATE, "Date"},
      {HELP_DEL, "Del"},              {HELP_DIR, "Dir"},
      {HELP_DOSVER, "Dosver"},        {HELP_EXIT, "Exit"},
      {HELP_HELP, "Help"},            {HELP_LISTCLIP, "Listclip"},
      {HELP_MEM, "Mem/Memory"},       {HELP_MD, "Md/Mkdir"},
      {HELP_REN, "Ren/Rename"},       {HELP_RD, "Rd/Rmdir"},
      {HELP_SHUTDOWN, "Shutdown"},    {HELP_SWITCH, "Switch"},
      {HELP_TASKS, "Tasks"},          {HELP_TIME, "Time"},
      {HELP_TYPE, "Type"},            {HELP_UP, "Up"},
      {HELP_VER, "Ver"},              {HELP_VOL, "Vol"},
      {HELP_WINVER, "Winver"},        {HELP_EMPTY, ""},
  };
  // Topic numbers start at 1 and table rows at 0, hence id - 1. A row inserted or moved in the
  // table without renumbering the constants shows up here as a wrong name.
  for (const auto& c : cases) EXPECT_STREQ(help_topic[c.id - 1], c.name) << "id " << c.id;
}

// The double-click lookup takes the first row whose topic word occurs in the clicked word, so
// a topic word inside a later one would hide the later topic.
TEST(HelpTables, NoTopicWordOccursInALaterTopicWord) {
  for (int r = 0; r < HELP_ROWS; ++r)
    for (int s = r + 1; s < HELP_ROWS; ++s) {
      if (topic_word(s).empty()) continue;  // the empty last row
      // Only one direction matters: an earlier word inside a later one. The comparison is
      // case-sensitive, so "Dir" does not occur in "Md/Mkdir", whose letters are "dir".
      EXPECT_EQ(topic_word(s).find(topic_word(r)), std::string::npos)
          << "'" << topic_word(r) << "' inside '" << topic_word(s) << "'";
    }
}

TEST(HelpPages, EveryPageEndsWithAnEmptyLineWithinFortyLines) {
  for (int r = 0; r < HELP_ROWS; ++r) {
    int n = help_page_length(r);
    EXPECT_LE(n, HELP_PAGE_SLOTS - 1) << help_topic[r];
    // This one is an ASSERT because the next line indexes slot n: with all slots in use, n would
    // equal HELP_PAGE_SLOTS and the read would fall outside the page.
    ASSERT_LT(n, HELP_PAGE_SLOTS);
    EXPECT_EQ(help_detail[r][n][0], '\0');
  }
}

// Looks at each byte of the unused slots, not just the first, so text left behind a leading '\0'
// is found too.
TEST(HelpPages, UnusedSlotsAreEmpty) {
  for (int r = 0; r < HELP_ROWS; ++r)
    for (int l = help_page_length(r); l < HELP_PAGE_SLOTS; ++l)
      for (int k = 0; k < HELP_LINE_SIZE; ++k)
        ASSERT_EQ(help_detail[r][l][k], '\0') << help_topic[r] << " slot " << l;
}

// The last row is left out because its length is 0: there is no piece at index -1 and no last
// character to look at.
TEST(HelpPages, EveryPageEndsItsLastLine) {
  for (int r = 0; r < HELP_ROWS - 1; ++r) {
    std::string last = help_piece(r, help_page_length(r) - 1);
    EXPECT_EQ(last.back(), '\n') << help_topic[r];
  }
}

// Slots used and lines shown are separate counts, since a long line can take two slots. Both being
// 40 means that no line of this page is split; the Ver page, in contrast, shows 6 lines from 9
// slots.
TEST(HelpPages, DirIsTheLongestWithExactlyFortyLines) {
  EXPECT_EQ(help_page_length(HELP_DIR - 1), 40);
  EXPECT_EQ(shown_lines(HELP_DIR - 1).size(), 40u);
  for (int r = 0; r < HELP_ROWS; ++r) EXPECT_LE(help_page_length(r), 40) << help_topic[r];
}

// A line may take all HELP_LINE_SIZE bytes of its slot and then has no terminator, so a slot can't
// be read as a plain C string: a reader must also stop at the slot's size. This test makes sure
// the tables really contain such a line.
TEST(HelpPages, SomeLineFillsItsSlotExactly) {
  int full = 0;
  for (int r = 0; r < HELP_ROWS; ++r)
    for (int l = 0; l < help_page_length(r); ++l)
      if (memchr(help_detail[r][l], '\0', HELP_LINE_SIZE) == nullptr) ++full;
  EXPECT_GT(full, 0);
}

TEST(HelpPages, TasksPageAsQuoted) {
  const char* quoted[] = {
      "   Comments: This command displays the list of the\n",
      "             currently running tasks(programs).\n",
      "     Syntax: tasks\n",
      "Description: After the task list is displayed the user\n",
      "             can double-click on any task to activate\n",
      "             that task.\n",
      "    Example: tasks\n",
  };
  // The length is checked before the texts because the loop looks at seven lines only and would
  // not notice an eighth.
  ASSERT_EQ(help_page_length(HELP_TASKS - 1), 7);
  for (int l = 0; l < 7; ++l) EXPECT_EQ(help_piece(HELP_TASKS - 1, l), quoted[l]);
}

TEST(HelpPages, DatePageAsQuoted) {
  const char* quoted[] = {
      "   Comments: You can use this command to view and\n",
      "             optionally change the system date.\n",
      "     Syntax: date [mm-dd-yy]\n",
      "Description: [mm-dd-yy] is the new date you want the\n",
      "             program to change to. If you don't enter\n",
      "             the date with the command, the program\n",
      "             asks you for it.\n",
      "             [yy] is 80 to 99 (1980 to 1999), or\n",
      "             a year of four digits, 1980 to 2099.\n",
      "    Example: date\n",
      "             date 4-23-93    > Both notations\n",
      "             date 12/2/1992  > are correct.\n",
  };
  ASSERT_EQ(help_page_length(HELP_DATE - 1), 12);
  for (int l = 0; l < 12; ++l) EXPECT_EQ(help_piece(HELP_DATE - 1, l), quoted[l]);
}

TEST(HelpPages, VerPageShowsTheVersionBoxInTwoPiecesPerLine) {
  const int row = HELP_VER - 1;
  EXPECT_EQ(help_piece(row, 0), "Comments: This command displays:\n");  // as quoted, no indent
  const std::string border = "[]" + std::string(55, '=') + "[]";
  // The version text has 20 characters, so 35 blanks fill it up to the 55 of the border; with two
  // characters at each side both strings are 59 long.
  const std::string text = "||" + std::string("Tarnbeck Version 2.0") + std::string(35, ' ') + "||";
  const std::vector<std::string> box = {"", border, text, border, ""};
  std::vector<std::string> shown = shown_lines(row);
  // Stops the test before shown[1 + i] can run past the end; the 1 is the Comments line above the
  // box.
  ASSERT_EQ(shown.size(), 1 + box.size());
  for (std::size_t i = 0; i < box.size(); ++i) EXPECT_EQ(shown[1 + i], box[i]) << "box line " << i;
  // Each 59-character box line takes two page lines: one that runs on and one that ends it.
  int runs_on = 0;
  for (int l = 0; l < help_page_length(row); ++l)
    if (help_piece(row, l).back() != '\n') ++runs_on;
  EXPECT_EQ(runs_on, 3);
  // One slot for the Comments line, two for the empty lines around the box and two for each of its
  // three lines: 9 in all.
  EXPECT_EQ(help_page_length(row), 1 + 2 + 3 * 2);
}

TEST(HelpPages, ClipPageOpensAndClosesAsQuoted) {
  const int row = HELP_CLIP - 1;
  const int n = help_page_length(row);
  // With at least three lines, the two opening lines and the closing one are different slots.
  ASSERT_GE(n, 3);
  EXPECT_EQ(help_piece(row, 0), "Tarnbeck 2.0's commands support a special clipboard.\n");
  EXPECT_EQ(help_piece(row, 1), "If you add />n to the end of a command the output\n");
  EXPECT_EQ(help_piece(row, n - 1), "See also : listclip & switch\n");
}

TEST(HelpPages, AboutPageOpensWithTheNameAndEndsCreditingTheConsoleLibrary) {
  const int row = HELP_ABOUT - 1;
  EXPECT_EQ(help_piece(row, 0), "Tarnbeck 2.0\n");
  std::vector<std::string> shown = shown_lines(row);
  std::string tail;
  // Starts four lines from the end, or at 0 for a shorter page, where the unsigned subtraction
  // would wrap to a huge index.
  for (std::size_t i = shown.size() >= 4 ? shown.size() - 4 : 0; i < shown.size(); ++i)
    tail += shown[i] + " ";
  EXPECT_NE(tail.find("WINIO"), std::string::npos) << tail;
}

TEST(HelpPages, SyntaxLinesOfTheCommandPages) {
  const struct {
    int id;
    const char* syntax;
  } cases[] = {
      {HELP_ACTIVATE, "ACTIVATE [task name]"},
      {HELP_CD, "CD [dir-name]"},
      {HELP_CLOSE, "close [/ALL] [n]"},
      {HELP_CLS, "cls"},
      {HELP_COPY, "copy [src-file] [dest-file] [/Q][/R][/P]"},
      {HELP_DATE, "date [mm-dd-yy]"},
      {HELP_DEL, "del [file-name] [/Q] [/Y] [/P]"},
      {HELP_DIR, "dir [path] [/n] [/W] [/C] [/T] [/Arashd-]"},
      {HELP_DOSVER, "dosver"},
      {HELP_EXIT, "exit"},
      {HELP_HELP, "help"},
      {HELP_LISTCLIP, "listclip"},
      {HELP_MEM, "mem"},
      {HELP_MD, "MD [dir-name]"},
      {HELP_REN, "ren [old-name] [new-name]"},
      {HELP_RD, "RD [dir-name]"},
      {HELP_SHUTDOWN, "shutdown"},
      {HELP_SWITCH, "switch [n]"},
      {HELP_TASKS, "tasks"},
      {HELP_TIME, "time [hh:mm:ss]"},
      {HELP_TYPE, "type [file-name] [/L] [/Nnn] [/P]"},
      {HELP_UP, "up"},
      {HELP_VOL, "vol [drive]"},
      {HELP_WINVER, "winver"},
  };
  for (const auto& c : cases) {
    // Counted because the comparison runs only on lines that start with the label: a page without
    // a Syntax line would otherwise pass unchecked, and one with two would go unnoticed.
    int syntax_lines = 0;
    for (const std::string& s : shown_lines(c.id - 1))
      if (s.rfind("     Syntax: ", 0) == 0) {
        ++syntax_lines;
        EXPECT_EQ(s, std::string("     Syntax: ") + c.syntax) << help_topic[c.id - 1];
      }
    EXPECT_EQ(syntax_lines, 1) << help_topic[c.id - 1];
  }
}

// Command pages: each shown line starts with a label right-aligned in 12 columns and a blank,
// or with 13 blanks; the first is the Comments line and an Example follows the Syntax.
TEST(HelpPages, CommandPagesFollowTheLabelLayout) {
  // Each label is exactly 13 characters long, blanks included, so it can be compared whole with
  // the first 13 characters of a line. A new label must keep that width.
  const std::vector<std::string> labels = {"   Comments: ", "     Syntax: ", "Description: ",
                                           "    Example: ", "      *Note: "};
  for (int r = 0; r < HELP_ROWS - 1; ++r) {
    // These three pages are not laid out with labels: two are running text and Ver shows a box.
    if (r + 1 == HELP_ABOUT || r + 1 == HELP_CLIP || r + 1 == HELP_VER) continue;
    std::vector<std::string> shown = shown_lines(r);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].rfind("   Comments: ", 0), 0u) << help_topic[r];
    bool syntax = false, example = false;
    for (const std::string& s : shown) {
      // More than 13 characters means there is text after the label or indent. It also rejects
      // empty lines and lets substr deliver a full 13 characters.
      ASSERT_GT(s.size(), 13u) << help_topic[r] << ": '" << s << "'";
      std::string head = s.substr(0, 13);
      bool labelled = false;
      for (const std::string& lab : labels) labelled |= head == lab;
      EXPECT_TRUE(labelled || head == std::string(13, ' ')) << help_topic[r] << ": '" << s << "'";
      syntax |= head == labels[1];
      if (head == labels[3]) {
        // The flag stays set once a Syntax line has been seen, so other lines, such as a
        // Description, may stand between Syntax and Example.
        EXPECT_TRUE(syntax) << help_topic[r] << ": Example before Syntax";
        example = true;
      }
    }
    EXPECT_TRUE(example) << help_topic[r];
  }
}

// The page as one text, blanks and line ends folded into single blanks, so a statement can be
// looked up wherever the page happens to break its lines.
std::string page_text(int row) {
  std::string out;
  for (char c : support::help_page_text(row)) {
    const bool blank = c == ' ' || c == '\n';
    // Drops a blank at the start or after another blank. In the Date page, "enter\n" followed by
    // 13 blanks and "the date" becomes "enter the date": the line end gives the one blank and the
    // indent is skipped.
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  return out;
}

// Statements the pages make about their commands, against what the commands do: /A-D keeps a
// directory that has another listed bit, /AH /AS takes either bit, del stops at a read-only
// file and /Y also silences /P, a cd to a missing directory still changes the drive, cls
// keeps no copy by itself, and ver and help show no page for /?.
TEST(HelpPages, PagesTellWhatTheCommandsDo) {
  const struct {
    int id;
    const char* text;
    bool present;
  } cases[] = {
      {HELP_DIR, "/A-D lists no directories", false},
      {HELP_DIR, "all but directories", false},
      {HELP_DIR, "/A-D lists entries with R, H, S or A", true},
      {HELP_DIR, "dir /AH /AS > hidden or system", true},
      {HELP_DEL, "Read-only, hidden and system files are not erased", false},
      {HELP_DEL, "A read-only file stops the command", true},
      {HELP_DEL, "with /P no file is asked", true},
      {HELP_CD, "does not exist changes nothing", false},
      {HELP_CD, "a drive given with it still becomes current", true},
      {HELP_CLS, "Save Buffer keeps a copy", false},
      {HELP_CLS, "use File, Save Buffer first to keep a copy", true},
      {HELP_ABOUT, "Add /? to a command", false},  // ver and help take no /?
      {HELP_ABOUT, "Add /? to most commands", true},
      {HELP_ABOUT, "F1 copies the next character of the previous line, F3 the rest of it", true},
      {HELP_ABOUT, "Ctrl+C (or Ctrl+Break) stops a running command", true},
  };
  for (const auto& c : cases) {
    const std::string text = page_text(c.id - 1);
    // Works both ways: a row with present set to false fails when its wording is on the page.
    EXPECT_EQ(text.find(c.text) != std::string::npos, c.present)
        << help_topic[c.id - 1] << ": '" << c.text << "' in: " << text;
  }
}

// page_text folds only blanks and line ends, and the layout test compares indents with 13 blanks,
// so a tab would upset both.
TEST(HelpPages, NoTabsInAnyPage) {
  for (int r = 0; r < HELP_ROWS; ++r)
    for (int l = 0; l < help_page_length(r); ++l)
      EXPECT_EQ(help_piece(r, l).find('\t'), std::string::npos) << help_topic[r] << " line " << l;
}

TEST(HelpLookup, TopicLinesAsListedLeadToTheirOwnRow) {
  for (int r = 0; r < HELP_ROWS - 1; ++r) {
    std::string line = help_topic[r];
    // Pads the name to 20 characters but never cuts it: "Dir" gets 17 blanks, while "Tarnbeck Clip
    // Functions", with 23, keeps its length and is followed directly by the tab.
    line.resize(std::max<std::size_t>(line.size(), 20), ' ');
    line = line + "\t" + help_small_detail[r];
    EXPECT_EQ(help_lookup(line.c_str()), r + 1) << line;
  }
}

// Two results mean that no topic was found: 0 when the line holds no word at all, and HELP_EMPTY
// when it has a word that only the empty last row matches. "Mkdir" is of the second kind, as the
// clicked word must contain the whole topic word "Md/Mkdir", not the other way round.
TEST(HelpLookup, Cases) {
  const struct {
    const char* line;
    int row;
  } cases[] = {
      {"Dir                 \tDisplay information", HELP_DIR},
      {"Tarnbeck Clip Functions\tSpecial Tarnbeck Clipboard functions.", HELP_CLIP},
      {"  \t Dir", HELP_DIR},                             // leading blanks and tabs skipped
      {"Double-Click on the desired topic : ", HELP_EMPTY},  // only the empty row matches
      {"dir", HELP_EMPTY},                                // case matters
      {"Mkdir", HELP_EMPTY},                              // "Md/Mkdir" is the topic word
      {"xDirx", HELP_DIR},                                // a topic word inside the word
      {"Winver", HELP_WINVER},                            // "Ver" does not match "ver"
      {"", 0},
      {"                    \t", 0},                     // the listing's last line
  };
  for (const auto& c : cases) EXPECT_EQ(help_lookup(c.line), c.row) << "'" << c.line << "'";
}

}  // namespace
