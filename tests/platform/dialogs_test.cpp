// The Save As dialog and menu mnemonics, driven in process as a user would: keys typed while
// the dialog waits.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/desktop.h"
#include "platform/dos.h"
#include "platform/win.h"
#include "platform/wm.h"

using namespace win;

namespace {

class SaveDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tb_dialog_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::string why;
    dos::unmap_all();
    ASSERT_TRUE(dos::map_drive('C', dir_, "", false, &why)) << why;
    dos::set_start_directory(dir_);
    platform::desktop_start_headless();
  }
  void TearDown() override {
    platform::set_idle_hook(nullptr);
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
    char name[80];
    snprintf(name, sizeof name, "%s", proposal);
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.Flags = OFN_OVERWRITEPROMPT;
    BOOL ok = GetSaveFileName(&ofn);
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
  std::ofstream(dir_ + "/old.log") << "keep";
  // Enter on the question takes its first button, Yes; Esc takes No and the dialog stays.
  auto [no_ok, no_name] = save_as("OLD.LOG", {"\n", "\x1b", "\x1b"});
  EXPECT_FALSE(no_ok);
  auto [ok, name] = save_as("OLD.LOG", {"\n", "\n"});
  EXPECT_TRUE(ok);
  EXPECT_EQ(name, "C:\\OLD.LOG");
}

TEST(MenuMnemonics, AnAmpersandMarksTheLetterAndADoubleOneIsLiteral) {
  EXPECT_EQ(platform::menu_mnemonic("&File"), 'F');
  EXPECT_EQ(platform::menu_mnemonic("E&xit"), 'X');
  EXPECT_EQ(platform::menu_mnemonic("A&&B"), 0);
  EXPECT_EQ(platform::menu_mnemonic("A&&B &Copy"), 'C');
  EXPECT_EQ(platform::menu_item_label("A&&B"), "A&B");
  EXPECT_EQ(platform::menu_item_label("&Close\tAlt+F4"), "Close");
}

}  // namespace
