// The help windows in a headless desktop: creation and reuse, the text each showing leaves, the
// window settings after filling, the current window given back, and windows that cannot be made.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "shell/helpid.h"
#include "shell/sh.h"
#include "support/help_text.h"
#include "support/lines.h"

namespace {

using namespace sh;

const char* const DETAIL = "Tarnbeck 2.0 - Help Detail";
const char* const TOPICS = "Tarnbeck 2.0 - Help Topics";

// Each test starts on a new headless desktop with one main window, which is both the current
// window and hwnd_sh. Tests can therefore compare winio_current() with main_ to see whether a help
// call gave the current window back.
class HelpWindow : public testing::Test {
 protected:
  void SetUp() override {
    sh::fresh_state();  // handles of an earlier desktop mean nothing here
    platform::desktop_start_headless(platform::Metrics{}, 4u << 20);
    ASSERT_NE(winio::winio_init(), 0);
    main_ = winio::winio_window("Tarnbeck", 32760, winio::WINIO_FLAG_MENU | winio::WINIO_FLAG_EXIT);
    ASSERT_NE(main_, 0);
    winio::winio_setcurrent(main_);
    hwnd_sh = main_;
  }
  void TearDown() override {
    // Frees blocks a test still holds, as when it fills the heap and ends without calling
    // release_heap. After release_heap the list is empty, so nothing is freed twice.
    for (win::HGLOBAL h : hogs_) win::GlobalFree(h);
    winio::winio_closeall();
  }

  // Stored lines of a window, trailing blanks dropped.
  static std::vector<std::string> lines(win::HWND hwnd) {
    std::string text;
    // The message carries the address of the local string, which the window fills before
    // SendMessage returns.
    win::SendMessage(hwnd, win::WM_TB_DUMPTEXT, 0, reinterpret_cast<win::LPARAM>(&text));
    return support::rstrip_each(support::split_lines(text));
  }
  // Drops empty lines at the end only, so a window with nothing in it compares as an empty vector,
  // while blank lines inside a page still count.
  static std::vector<std::string> body(std::vector<std::string> v) {
    return support::drop_trailing_empty(std::move(v));
  }
  static std::string title(win::HWND hwnd) {
    char t[128] = "";
    win::GetWindowText(hwnd, t, sizeof t);
    return t;
  }
  // The page of `id` as help shows it, built from the table.
  static std::vector<std::string> page(int id) { return body(support::help_detail_lines(id - 1)); }
  // Takes all of the global heap, so that no window can be created.
  void exhaust_heap() {
    // Each size is taken until it fails, then halved, from 1048576 bytes down to 1; the next
    // halving gives 0 and ends the loop. Going down to single bytes also fills the small gaps that
    // larger requests leave.
    for (win::DWORD size = 1u << 20; size > 0; size /= 2)
      while (win::HGLOBAL h = win::GlobalAlloc(win::GMEM_FIXED, size)) hogs_.push_back(h);
  }
  // Clearing the list matters as much as freeing: TearDown walks it again.
  void release_heap() {
    for (win::HGLOBAL h : hogs_) win::GlobalFree(h);
    hogs_.clear();
  }

  win::HWND main_ = 0;
  std::vector<win::HGLOBAL> hogs_;
};

TEST_F(HelpWindow, HelpCreatesTheDetailWindowAndGivesTheCurrentWindowBack) {
  help(HELP_DATE);
  ASSERT_TRUE(win::IsWindow(help_detail_window));
  EXPECT_EQ(title(help_detail_window), DETAIL);
  EXPECT_EQ(winio::winio_current(), main_);
  EXPECT_EQ(body(lines(help_detail_window)), page(HELP_DATE));
  EXPECT_TRUE(body(lines(main_)).empty());
  EXPECT_EQ(winio::winio_hmenumain(help_detail_window), 0) << "help windows have no menu";
}

TEST_F(HelpWindow, HelpWindowsAreOwnedByTheMainWindow) {
  // Both windows are opened and seen to exist first, so the later checks can fail only if closing
  // left one behind.
  help(HELP_DIR);
  do_help();
  ASSERT_TRUE(win::IsWindow(help_detail_window));
  ASSERT_TRUE(win::IsWindow(help_window));
  winio::winio_closeall();
  EXPECT_FALSE(win::IsWindow(help_detail_window));
  EXPECT_FALSE(win::IsWindow(help_window));
}

TEST_F(HelpWindow, DetailWindowIsReusedClearedAndRecreatedAfterClosing) {
  help(HELP_DIR);
  const win::HWND first = help_detail_window;
  help(HELP_TASKS);
  EXPECT_EQ(help_detail_window, first);
  // Comparing the whole text also proves the clearing: lines left from the HELP_DIR page would
  // make it differ.
  EXPECT_EQ(body(lines(first)), page(HELP_TASKS));

  // Closed through the library rather than by help, so the next help call has to notice that its
  // window is gone and make another.
  winio::winio_close(first);
  ASSERT_FALSE(win::IsWindow(first));
  help(HELP_TASKS);
  EXPECT_TRUE(win::IsWindow(help_detail_window));
  EXPECT_NE(help_detail_window, first);
  EXPECT_EQ(body(lines(help_detail_window)), page(HELP_TASKS));
}

TEST_F(HelpWindow, MinimizedDetailWindowIsRestored) {
  help(HELP_CLS);
  win::ShowWindow(help_detail_window, win::SW_MINIMIZE);
  ASSERT_TRUE(win::IsIconic(help_detail_window));
  help(HELP_CLS);
  EXPECT_FALSE(win::IsIconic(help_detail_window));
  EXPECT_EQ(winio::winio_current(), main_);
}

// A page longer than the window is still shown from its heading, with painting back on.
TEST_F(HelpWindow, FilledWindowShowsItsFirstLineWithPaintingOn) {
  help(HELP_DIR);
  winio::WINIOINFO info{};
  winio::winio_getinfo(help_detail_window, &info);
  EXPECT_EQ(info.rectView.top, 0);
  EXPECT_EQ(winio::winio_setpaint(help_detail_window, 1), 1);
}

TEST_F(HelpWindow, TopicsWindowGetsTheClickHandlerAndTheDetailWindowNone) {
  do_help();
  help(HELP_DIR);
  // Setting a handler returns the one it replaces, so passing nullptr reads the handler and
  // removes it.
  EXPECT_EQ(winio::winio_setlinefn(help_window, nullptr), &helpclickfunc);
  EXPECT_EQ(winio::winio_setlinefn(help_detail_window, nullptr), nullptr);
  EXPECT_EQ(title(help_window), TOPICS);
}

TEST_F(HelpWindow, ClickRunsOnTheCurrentWindowAndGivesItBack) {
  // A third window is made current so that giving back main_ by habit would fail the test.
  const win::HWND other = winio::winio_window("elsewhere", 0, winio::WINIO_FLAG_MENU);
  ASSERT_NE(other, 0);
  winio::winio_setcurrent(other);
  // The clicked line is a name padded with blanks, a tab and a description; the name alone has to
  // select the page.
  helpclickfunc(0, "Dir                 \tDisplay information", 12);
  EXPECT_EQ(winio::winio_current(), other);
  EXPECT_EQ(body(lines(help_detail_window)), page(HELP_DIR));
  winio::winio_close(other);
}

TEST_F(HelpWindow, TopicNumbersOutsideTheTableShowNothing) {
  // Topic numbers start at 1, as page() subtracts 1 to reach the table, so these are the values
  // just outside both ends and a negative one.
  for (int id : {0, -1, HELP_ROWS + 1}) {
    help(id);
    EXPECT_EQ(help_detail_window, 0) << id;
    EXPECT_TRUE(body(lines(main_)).empty()) << id;
    EXPECT_EQ(winio::winio_current(), main_);
  }
}

TEST_F(HelpWindow, DetailWindowThatCannotBeCreatedIsReportedInTheCurrentWindow) {
  exhaust_heap();
  help(HELP_DATE);
  EXPECT_EQ(help_detail_window, 0);
  EXPECT_EQ(winio::winio_current(), main_);
  EXPECT_EQ(body(lines(main_)), (std::vector<std::string>{"", " Cannot create help window"}));

  // The click fails in the same way and adds its own blank line and message, making four lines.
  helpclickfunc(0, "Dir", 12);
  EXPECT_EQ(help_detail_window, 0);
  EXPECT_EQ(body(lines(main_)), (std::vector<std::string>{"", " Cannot create help window", "",
                                                         " Cannot create help window"}));

  // An earlier failure must not stick: with memory back, the same call makes the window.
  release_heap();
  help(HELP_DATE);
  ASSERT_TRUE(win::IsWindow(help_detail_window));
  EXPECT_EQ(body(lines(help_detail_window)), page(HELP_DATE));
}

TEST_F(HelpWindow, TopicsWindowThatCannotBeCreatedIsReportedInTheCurrentWindow) {
  exhaust_heap();
  EXPECT_EQ(do_help(), 0);
  EXPECT_EQ(help_window, 0);
  EXPECT_EQ(winio::winio_current(), main_);
  EXPECT_EQ(body(lines(main_)), (std::vector<std::string>{"", " Cannot create help topic window"}));
}

TEST_F(HelpWindow, AsksHelpLooksOnlyAtTheCountedWords) {
  // The count is kept apart from the words so that a slot past arg_num can hold "/?" and still
  // have to be ignored.
  const struct {
    std::vector<const char*> words;
    int count;
    bool asks;
  } cases[] = {
      {{"/?"}, 1, true},
      {{"a.txt", "/?"}, 2, true},
      {{"/??"}, 1, false},
      {{"?"}, 1, false},
      {{"a.txt", "/?"}, 1, false},  // a word beyond arg_num (after a redirection) is not seen
      {{}, 0, false},
  };
  for (const auto& c : cases) {
    // Empties every slot, so a "/?" from an earlier case cannot decide a later one.
    for (auto& slot : arg) slot[0] = '\0';
    for (std::size_t i = 0; i < c.words.size(); ++i)
      std::snprintf(arg[i], sizeof arg[i], "%s", c.words[i]);
    arg_num = static_cast<int16_t>(c.count);
    EXPECT_EQ(asks_help(), c.asks) << c.count << " words";
  }
}

}  // namespace
