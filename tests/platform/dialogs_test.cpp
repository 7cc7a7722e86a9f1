// The Save As dialog and menu mnemonics, driven in process as a user would: keys typed while
// the dialog waits.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/desktop.h"
#include "platform/dos/dos.h"
#include "platform/win.h"
#include "platform/wm/window_manager.h"

using namespace win;

namespace {

// GetSaveFileName and MessageBox return only once they are answered, so a test installs an idle
// hook first and then makes the call; the hook supplies the input from inside the wait. It returns
// true when it has given something and false when it has no more. The tests then check the result,
// the name buffer or the focus. The hook is shared by the whole desktop and captures locals by
// reference, so it is replaced or cleared before another dialog runs.
class SaveDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/tb_dialog_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::string why;
    // State left by an earlier test has to go before C: is mapped to this test's directory.
    dos::fresh_state();
    ASSERT_TRUE(dos::map_drive('C', dir_, "", false, &why)) << why;
    dos::set_start_directory(dir_);
    platform::desktop_start_headless();
  }
  void TearDown() override {
    platform::set_idle_hook(nullptr);
    // With an error code a failed removal does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Runs the dialog proposing `proposal`; each idle turn types the next piece of `keys`.
  std::pair<BOOL, std::string> save_as(const char* proposal, std::vector<std::string> keys) {
    size_t next = 0;
    platform::set_idle_hook([&] {
      if (next >= keys.size()) return false;
      platform::inject_text(keys[next++]);
      return true;
    });
    // The buffer works both ways: the proposal goes in, and the full name comes back in it when
    // the dialog is accepted.
    char name[80];
    snprintf(name, sizeof name, "%s", proposal);
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.Flags = OFN_OVERWRITEPROMPT;
    BOOL ok = GetSaveFileName(&ofn);
    // The name is copied into a std::string here, before the array goes out of scope.
    return {ok, name};
  }
  std::string dir_;
};

TEST_F(SaveDialogTest, TypingReplacesTheProposalAndTheFullNameComesBack) {
  auto [ok, name] = save_as("TARNBECK.LOG", {"out.txt", "\n"});
  EXPECT_TRUE(ok);
  EXPECT_EQ(name, "C:\\OUT.TXT");
}

TEST_F(SaveDialogTest, EnterAloneTakesTheProposal) {
  auto [ok, name] = save_as("TARNBECK.LOG", {"\n"});
  EXPECT_TRUE(ok);
  EXPECT_EQ(name, "C:\\TARNBECK.LOG");
}

TEST_F(SaveDialogTest, EscCancelsAndLeavesTheCallersNameAlone) {
  auto [ok, name] = save_as("TARNBECK.LOG", {"new.txt", "\x1b"});
  EXPECT_FALSE(ok);
  EXPECT_EQ(name, "TARNBECK.LOG");
}

TEST_F(SaveDialogTest, AnExistingFileNeedsAYesToTheQuestion) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // dialog looks for it. Its name is in lower case, yet the proposal OLD.LOG must match it.
  std::ofstream(dir_ + "/old.log") << "keep";
  // Enter on the question takes its first button, Yes; Esc takes No and the dialog stays.
  auto [no_ok, no_name] = save_as("OLD.LOG", {"\n", "\x1b", "\x1b"});
  // The first Esc answered the question; the second cancelled the dialog itself.
  EXPECT_FALSE(no_ok);
  auto [ok, name] = save_as("OLD.LOG", {"\n", "\n"});
  EXPECT_TRUE(ok);
  EXPECT_EQ(name, "C:\\OLD.LOG");
}

// Message boxes driven as a user would: keys and clicks while the box waits.
class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::desktop_start_headless(); }
  void TearDown() override { platform::set_idle_hook(nullptr); }
  // Where `label` shows on the composed screen, as a mouse press there.
  static platform::InputEvent press_on(const std::string& label, platform::InputEvent::Kind kind) {
    std::string screen = platform::screen_dump();
    size_t at = screen.find(label);
    EXPECT_NE(at, std::string::npos) << screen;
    size_t row_start = screen.rfind('\n', at);
    // With no line break before the label it is on the first row, which starts at 0.
    row_start = row_start == std::string::npos ? 0 : row_start + 1;
    platform::InputEvent ev;
    ev.kind = kind;
    ev.button = 1;
    // Two columns in from the label's start. With rows of 80 characters and a line break, a label
    // at offset 205 is on the row starting at 162, so x is 43 + 2 = 45 and y is 2.
    ev.x = static_cast<int>(at - row_start) + 2;
    ev.y = static_cast<int>(std::count(screen.begin(), screen.begin() + static_cast<long>(at), '\n'));
    return ev;
  }
};

TEST_F(MessageBoxTest, EnterEscTabAndLettersChooseTheButtons) {
  // Esc on a box with only OK still gives IDOK. One Tab moves from the first button to the second,
  // and two come round to the first again.
  struct Case {
    UINT type;
    const char* keys;
    int result;
  } cases[] = {
      {MB_OK, "\n", IDOK},          {MB_OK, "\x1b", IDOK},           {MB_OKCANCEL, "\n", IDOK},
      {MB_OKCANCEL, "\x1b", IDCANCEL}, {MB_OKCANCEL, "\t\n", IDCANCEL}, {MB_OKCANCEL, "\t\t\n", IDOK},
      {MB_OKCANCEL, "c", IDCANCEL}, {MB_YESNO, "\t\n", IDNO},        {MB_YESNO, "y", IDYES},
  };
  for (const Case& c : cases) {
    int turns = 0;
    platform::set_idle_hook([&] {
      if (turns++ > 0) return false;
      platform::inject_text(c.keys);
      return true;
    });
    EXPECT_EQ(MessageBox(0, "first line\nsecond line", "Box", c.type), c.result) << c.keys;
    EXPECT_EQ(FindWindow(nullptr, "Box"), 0);
  }
}

TEST_F(MessageBoxTest, AClickOnAButtonTakesIt) {
  int turns = 0;
  platform::set_idle_hook([&] {
    if (turns++ > 0) return false;
    // The button is looked up inside the idle turn because the box is on the screen only while
    // MessageBox waits.
    platform::inject_input(press_on("Cancel", platform::InputEvent::MouseDown));
    platform::inject_input(press_on("Cancel", platform::InputEvent::MouseUp));
    return true;
  });
  EXPECT_EQ(MessageBox(0, "text", "Box", MB_OKCANCEL), IDCANCEL);
}

// A window procedure is a plain function and cannot capture, so the inner box's answer comes out
// through a global.
int g_inner = 0;
LRESULT opens_box(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER) g_inner = MessageBox(0, "inner", "Inner", MB_OKCANCEL);
  return DefWindowProc(h, msg, wp, lp);
}

TEST_F(MessageBoxTest, ABoxOpenedUnderAnotherIsAnsweredFirstAndTheKeyboardComesBack) {
  WNDCLASS wc{};
  wc.lpfnWndProc = opens_box;
  wc.lpszClassName = "opener";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND w = CreateWindow("opener", "w", WS_OVERLAPPEDWINDOW, 0, 0, 40, 12, 0, 0, 0, nullptr);
  ShowWindow(w, SW_SHOWNORMAL);
  g_inner = 0;
  int turns = 0;
  platform::set_idle_hook([&] {
    // The count goes up before the case runs, so each later call of the hook, from whichever box
    // is waiting, finds the next step.
    switch (turns++) {
      // Posted, not sent: sending would open the inner box inside this hook instead of from the
      // outer box's message loop.
      case 0: PostMessage(w, WM_USER, 0, 0); return true;  // the program opens a second box
      case 1: EXPECT_EQ(GetFocus(), FindWindow(nullptr, "Inner")); platform::inject_text("\x1b"); return true;
      case 2: EXPECT_EQ(GetFocus(), FindWindow(nullptr, "Outer")); platform::inject_text("\n"); return true;
      default: return false;
    }
  });
  EXPECT_EQ(MessageBox(0, "outer", "Outer", MB_OKCANCEL), IDOK);
  EXPECT_EQ(g_inner, IDCANCEL);
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(GetFocus(), w);
}

TEST(MenuMnemonics, AnAmpersandMarksTheLetterAndADoubleOneIsLiteral) {
  EXPECT_EQ(platform::menu_mnemonic("&File"), 'F');
  EXPECT_EQ(platform::menu_mnemonic("E&xit"), 'X');
  EXPECT_EQ(platform::menu_mnemonic("A&&B"), 0);
  // The doubled pair is passed over as a whole and the search goes on to the single ampersand.
  EXPECT_EQ(platform::menu_mnemonic("A&&B &Copy"), 'C');
  EXPECT_EQ(platform::menu_item_label("A&&B"), "A&B");
  // The tab and the shortcut after it are no part of the label.
  EXPECT_EQ(platform::menu_item_label("&Close\tAlt+F4"), "Close");
}

}  // namespace

namespace {

LRESULT keys_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(h, msg, wp, lp); }

TEST(ModalKeyboard, KeysReachTheOpenBoxEvenWhenTheFocusWasMovedBehindIt) {
  platform::desktop_start_headless();
  WNDCLASS wc{};
  wc.lpfnWndProc = keys_proc;
  wc.lpszClassName = "behind";
  RegisterClass(&wc);
  HWND behind = CreateWindow("behind", "behind", WS_OVERLAPPEDWINDOW, 0, 0, 30, 10, 0, 0, 0, nullptr);
  ShowWindow(behind, SW_SHOWNORMAL);
  int turn = 0;
  platform::set_idle_hook([&] {
    if (++turn == 1) {
      // A handler moves the focus away from the box; Esc must still answer the box.
      SetFocus(behind);
      platform::inject_text("\x1b");
      return true;
    }
    return false;
  });
  EXPECT_EQ(MessageBox(0, "Go on?", "Question", MB_OKCANCEL), IDCANCEL);
  // This test has no fixture to clear the hook, which refers to its locals.
  platform::set_idle_hook(nullptr);
}

}  // namespace

namespace {

TEST_F(SaveDialogTest, TheProposedNameCanBeEditedWithTheCursorKeys) {
  // End keeps the proposal; Left twice, Backspace and a letter change "TARNBECK.LOG" to
  // "TARNBECK.XOG"; Home and Delete drop the first letter.
  int turn = 0;
  platform::set_idle_hook([&] {
    auto key = [](uint16_t vk) {
      platform::InputEvent ev;
      ev.kind = platform::InputEvent::Key;
      ev.vk = vk;
      platform::inject_input(ev);
    };
    switch (turn++) {
      // End comes first because typing at once would replace the proposal. After two Lefts the
      // cursor is between L and O, so the Backspace of the next turn takes the L.
      case 0: key(VK_END); key(VK_LEFT); key(VK_LEFT); return true;
      case 1: platform::inject_text("\bX"); return true;
      case 2: key(VK_HOME); key(VK_DELETE); return true;
      case 3: platform::inject_text("\n"); return true;
      default: return false;
    }
  });
  char name[80] = "TARNBECK.LOG";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = name;
  ofn.nMaxFile = sizeof name;
  ASSERT_TRUE(GetSaveFileName(&ofn));
  EXPECT_STREQ(name, "C:\\ARNBECK.XOG");
}

}  // namespace
