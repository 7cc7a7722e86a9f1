// Text typed by the headless user (a script's `type` line) reaches the desktop through the
// terminal's key decoder: the sequences a terminal sends for keys act as those keys, in the
// Save As dialog's name field, where the cursor keys move the insertion point.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/desktop.h"
#include "platform/dos/dos.h"
#include "platform/win.h"
#include "support/temp_dir.h"

using namespace win;

namespace {

class TypedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    std::string why;
    dos::fresh_state();
    ASSERT_TRUE(dos::map_drive('C', dir_.path().string(), "", false, &why)) << why;
    dos::set_start_directory(dir_.path().string());
    platform::desktop_start_headless();
  }
  void TearDown() override { platform::set_idle_hook(nullptr); }

  // The name the dialog gives back after `typed` (in one go) into a field proposing "B.TX".
  std::string save_as_after(const std::string& typed) {
    bool done = false;
    platform::set_idle_hook([&] {
      if (done) return false;
      done = true;
      platform::inject_text(typed);
      return true;
    });
    char name[80];
    std::snprintf(name, sizeof name, "%s", "B.TX");
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    return GetSaveFileName(&ofn) ? name : "(cancelled)";
  }
  support::TempDir dir_;
};

TEST_F(TypedTextTest, KeySequencesMoveTheInsertionPointAndTypeNothing) {
  struct Case {
    const char* family;
    std::string typed;  // End T, Home A, Right C, Left D, Home E, each key as the family sends it
  };
  const Case cases[] = {
      {"xterm", "\x1b[FT\x1b[HA\x1b[CC\x1b[DD\x1b[HE\n"},
      {"xterm with modifiers", "\x1b[1;2FT\x1b[1;5HA\x1b[1;2CC\x1b[1;5DD\x1b[1;6HE\n"},
      {"VT220", "\x1b[4~T\x1b[1~A\x1b[CC\x1b[DD\x1b[1;5~E\n"},
      {"rxvt", "\x1b[8~T\x1b[7~A\x1b[cC\x1bOdD\x1b[7^E\n"},
      {"SS3", "\x1bOFT\x1bOHA\x1bOCC\x1bODD\x1bOHE\n"},
      {"unknown sequences between", "\x1b[F\x1b[99~T\x1b[H\x1b[?1;2cA\x1b[CC\x1b[DD\x1b[HE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    EXPECT_EQ(save_as_after(c.typed), "C:\\EABDC.TXT");
  }
}

TEST_F(TypedTextTest, EscAtTheEndIsEscAndEscBeforeALetterIsAlt) {
  EXPECT_EQ(save_as_after("x\x1b"), "(cancelled)");
  // Alt+x is no key of the dialog: nothing is typed and the name is the proposal.
  EXPECT_EQ(save_as_after("\x1bx\n"), "C:\\B.TX");
}

}  // namespace
