// The line editor of gets: the template keys F1 and F3, the recall key F8, the history they
// draw on, the F7 function, entering a line from outside, and the break key (Ctrl+C, Ctrl+Break)
// while a line is read and while a program works.
#include <string>
#include <vector>

#include "support/case_names.h"
#include "winio_test.h"

namespace winio_test {
namespace {

// One key of a case: a function key, or characters typed.
struct Key {
  win::WPARAM vk;    // 0: type text
  std::string text;
};
Key F(int n) { return Key{static_cast<win::WPARAM>(win::VK_F1 + n - 1), ""}; }
Key T(const std::string& s) { return Key{0, s}; }

class LineEdit : public Desk {
 protected:
  HWND w_ = 0;
  void SetUp() override {
    Desk::SetUp();
    w_ = window();
    winio::winio_setpaint(w_, 0);
  }
  // Reads one line at a prompt while the keys come one at a time, as a user gives them.
  std::string read(const std::vector<Key>& keys) {
    winio::printf("P>");
    for (const Key& k : keys) {
      actions_.push_back([this, k] {
        if (k.vk != 0)
          win::SendMessage(w_, win::WM_KEYDOWN, k.vk, 0);
        else
          type(w_, k.text);
      });
    }
    actions_.push_back([this] { type(w_, "\r"); });
    char buf[2048];
    reading_ = true;
    const char* r = winio::gets(buf, sizeof buf);
    reading_ = false;
    EXPECT_NE(r, nullptr);
    return r != nullptr ? std::string(buf) : "(end of input)";
  }
  void enter(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) read({T(l)});
  }
  // The line as the screen shows it: the stored line before the current one.
  std::string shown() {
    std::vector<std::string> l = lines_of(data(w_));
    return l.size() >= 2 ? l[l.size() - 2] : "(no line)";
  }
};

struct EditCase {
  const char* name;
  std::vector<std::string> earlier;  // lines entered before
  std::vector<Key> keys;
  std::string line;  // what gets returns; the screen shows "P>" and the same
};
class LineEditCases : public LineEdit, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LineEditCases, GiveTheLineAndShowIt) {
  const EditCase& c = GetParam();
  enter(c.earlier);
  EXPECT_EQ(read(c.keys), c.line);
  EXPECT_EQ(shown(), "P>" + c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineEditCases,
    ::testing::Values(
        EditCase{"F3_copies_the_previous_line", {"dir /w"}, {F(3)}, "dir /w"},
        EditCase{"F1_copies_one_character_each", {"dir /w"}, {F(1), F(1)}, "di"},
        EditCase{"F3_goes_on_where_the_typing_stands", {"dir /w"}, {T("cop"), F(3)}, "cop /w"},
        EditCase{"F1_past_the_template_adds_nothing", {"ab"}, {F(1), F(1), F(1), T("c")}, "abc"},
        EditCase{"F1_after_F1_and_a_backspace", {"abc"}, {F(1), F(1), T("\b"), F(1)}, "ab"},
        EditCase{"no_previous_line_no_template", {}, {F(3), F(1), T("x")}, "x"},
        EditCase{"the_template_is_the_newest_line", {"one", "two"}, {F(3)}, "two"},
        EditCase{"an_empty_line_keeps_the_template", {"one", ""}, {F(3)}, "one"},
        EditCase{"F8_recalls_the_newest", {"a1", "b2", "a3"}, {F(8)}, "a3"},
        EditCase{"F8_again_goes_further_back", {"a1", "b2", "a3"}, {F(8), F(8)}, "b2"},
        EditCase{"F8_past_the_oldest_starts_again", {"a1", "b2", "a3"}, {F(8), F(8), F(8), F(8)}, "a3"},
        EditCase{"F8_takes_lines_beginning_with_the_typed", {"a1", "b2", "a3"}, {T("a"), F(8), F(8)}, "a1"},
        EditCase{"F8_prefix_wraps_too", {"a1", "b2", "a3"}, {T("a"), F(8), F(8), F(8)}, "a3"},
        EditCase{"F8_without_a_match_keeps_the_typed", {"a1"}, {T("z"), F(8)}, "z"},
        EditCase{"typing_after_F8_starts_a_new_recall", {"a1", "b2"}, {F(8), T("x"), F(8)}, "b2x"},
        EditCase{"F3_after_F8_goes_on_with_the_template", {"ab", "abcdef"}, {F(8), F(8), F(3)}, "abcdef"},
        EditCase{"F8_then_F1_adds_the_templates_next", {"xy", "abc"}, {F(8), F(8), F(1)}, "xyc"},
        EditCase{"F8_erases_a_wrapped_line_it_put_in", {"x", std::string(200, 'a')}, {F(8), F(8)}, "x"},
        EditCase{"escape_after_F8_clears", {"a1"}, {F(8), T("\x1b" "q")}, "q"},
        EditCase{"backspace_after_F3", {"abc"}, {F(3), T("\b")}, "ab"},
        EditCase{"a_repeated_line_is_kept_once", {"x", "x", "y"}, {F(8), F(8), F(8)}, "y"},
        EditCase{"other_keys_are_no_text", {"abc"}, {F(2), F(5), T("q")}, "q"}),
    support::case_names([](const EditCase& c) { return c.name; }));

TEST_F(LineEdit, TheHistoryKeepsTheLast100LinesOldestFirst) {
  for (int i = 0; i < 105; ++i) read({T("line" + std::to_string(i))});
  read({});  // empty lines are not kept
  ASSERT_EQ(winio::winio_histcount(), 100);
  EXPECT_STREQ(winio::winio_histline(0), "line5");
  EXPECT_STREQ(winio::winio_histline(99), "line104");
  EXPECT_EQ(winio::winio_histline(100), nullptr);
  EXPECT_EQ(winio::winio_histline(-1), nullptr);
}

TEST_F(LineEdit, AFreshLibraryStateKeepsNoLineNoCurrentWindowAndTheDefaultTitle) {
  enter({"dir"});
  ASSERT_EQ(winio::winio_histcount(), 1);
  ASSERT_EQ(winio::winio_current(), w_);
  winio::fresh_state();
  EXPECT_EQ(winio::winio_histcount(), 0);
  EXPECT_EQ(winio::winio_current(), 0);
  EXPECT_EQ(winio::cWindows, 0);
  EXPECT_STREQ(winio::winio_deftitle.data(), "WINIO");
}

TEST_F(LineEdit, AnOverlongLineIsNotKept) {
  char buf[8];
  winio::printf("P>");
  type(w_, "abcdefghij\r");
  reading_ = true;
  ASSERT_NE(winio::gets(buf, sizeof buf), nullptr);
  reading_ = false;
  EXPECT_TRUE(winio::gets_overflowed());
  EXPECT_EQ(winio::winio_histcount(), 0);
}

TEST_F(LineEdit, F3IntoAShortBufferStopsAtItsEnd) {
  enter({"abcdefghij"});
  winio::printf("P>");
  actions_.push_back([this] { win::SendMessage(w_, win::WM_KEYDOWN, win::VK_F1 + 2, 0); });
  actions_.push_back([this] { type(w_, "\r"); });
  char buf[5];
  reading_ = true;
  ASSERT_NE(winio::gets(buf, sizeof buf), nullptr);
  reading_ = false;
  EXPECT_STREQ(buf, "abcd");
  EXPECT_TRUE(winio::gets_overflowed());
  EXPECT_EQ(shown(), "P>abcd");  // screen and line in step
}

HWND g_f7_window = 0;
void on_f7(HWND hwnd) { g_f7_window = hwnd; }

TEST_F(LineEdit, F7CallsTheHistoryFunctionWithTheReadingWindow) {
  g_f7_window = 0;
  EXPECT_EQ(winio::winio_sethistfn(on_f7), nullptr);
  EXPECT_EQ(read({T("ab"), F(7), T("c")}), "abc");
  EXPECT_EQ(g_f7_window, w_);
  EXPECT_EQ(winio::winio_sethistfn(nullptr), on_f7);
}

TEST_F(LineEdit, EditingKeysInAWindowThatIsNotReadingDoNothing) {
  enter({"abc"});
  HWND other = winio::winio_window("O", 0, winio::WINIO_FLAG_MENU);
  winio::winio_setcurrent(w_);
  winio::printf("P>");
  actions_.push_back([other] { win::SendMessage(other, win::WM_KEYDOWN, win::VK_F1 + 2, 0); });
  actions_.push_back([this] { type(w_, "x\r"); });
  char buf[2048];
  reading_ = true;
  ASSERT_NE(winio::gets(buf, sizeof buf), nullptr);
  reading_ = false;
  EXPECT_STREQ(buf, "x");
  EXPECT_TRUE(winio::kb_empty(data(other)));
  EXPECT_EQ(current_line(data(other)), "");
}

TEST_F(LineEdit, EnterLineReplacesWhatIsTypedAndEndsTheLine) {
  winio::printf("P>");
  actions_.push_back([this] { type(w_, "partial"); });
  actions_.push_back([this] { winio::winio_enterline(w_, "dir /w"); });
  char buf[2048];
  reading_ = true;
  ASSERT_NE(winio::gets(buf, sizeof buf), nullptr);
  reading_ = false;
  EXPECT_STREQ(buf, "dir /w");
  EXPECT_EQ(shown(), "P>dir /w");
}

TEST_F(LineEdit, EnterLineWhileNotReadingIsTypedAhead) {
  winio::winio_enterline(w_, "ver");
  winio::printf("P>");
  char buf[2048];
  reading_ = true;
  ASSERT_NE(winio::gets(buf, sizeof buf), nullptr);
  reading_ = false;
  EXPECT_STREQ(buf, "ver");
}

// ---- the break ---------------------------------------------------------------------------

// A key message as the platform posts it for a key that types ch.
void post_key(HWND h, win::WPARAM vk, uint8_t ch) {
  win::LPARAM lp = static_cast<win::LPARAM>(1u | (static_cast<uintptr_t>(ch) << 16) |
                                            (static_cast<uintptr_t>(0x40) << 24));
  win::PostMessage(h, win::WM_KEYDOWN, vk, lp);
}

TEST_F(LineEdit, CtrlCDropsTheTypedLine) {
  enter({"old"});
  winio::printf("P>");
  actions_.push_back([this] { type(w_, "abc"); });
  actions_.push_back([this] { type(w_, "\x03"); });
  char buf[2048] = "junk";
  reading_ = true;
  ASSERT_EQ(winio::gets(buf, sizeof buf), buf);
  reading_ = false;
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(shown(), "P>abc^C");
  // The break is taken by the line, the next prompt is on a line of its own.
  EXPECT_EQ(winio::winio_break(), 0);
  EXPECT_EQ(winio::winio_histcount(), 1);
  EXPECT_EQ(read({F(3)}), "old");
}

TEST_F(LineEdit, ABreakBehindTypedAheadKeysIsSeenAndTheKeysStay) {
  post_key(w_, 'A', 'a');
  post_key(w_, 'B', 'b');
  post_key(w_, 'C', 3);  // Ctrl+C
  post_key(w_, 'D', 'd');
  EXPECT_EQ(winio::winio_break(), 1);
  EXPECT_EQ(winio::winio_break(), 0);  // taken
  // The other keys were not served: the window's queue is empty, they wait in order.
  EXPECT_TRUE(winio::kb_empty(data(w_)));
  winio::printf("P>");
  actions_.push_back([this] { type(w_, "\r"); });
  char buf[2048];
  reading_ = true;
  ASSERT_NE(winio::gets(buf, sizeof buf), nullptr);
  reading_ = false;
  EXPECT_STREQ(buf, "abd");
}

TEST_F(LineEdit, ABreakFromAnotherConsoleWindowCountsToo) {
  HWND other = winio::winio_window("O", 0, winio::WINIO_FLAG_MENU);
  winio::winio_setcurrent(w_);
  post_key(other, win::VK_CANCEL, 3);  // Ctrl+Break
  EXPECT_EQ(winio::winio_break(), 1);
}

TEST_F(LineEdit, NoBreakWithoutTheKey) {
  post_key(w_, 'C', 'c');
  EXPECT_EQ(winio::winio_break(), 0);
  EXPECT_EQ(winio::winio_break(), 0);
}

TEST_F(LineEdit, FgetcharEndsAtABreakAndLeavesItForTheCommand) {
  actions_.push_back([this] { type(w_, "\x03"); });
  reading_ = true;
  EXPECT_EQ(winio::fgetchar(), 3);
  reading_ = false;
  EXPECT_EQ(current_line(data(w_)), "");  // no echo: the command shows ^C when it stops
  EXPECT_EQ(winio::winio_break(), 1);
}

}  // namespace
}  // namespace winio_test
