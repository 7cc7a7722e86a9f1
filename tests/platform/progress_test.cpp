// Progress in a caption: the figure follows the title, the done share takes the progress
// colour, the title itself never changes, and taking the progress away restores the caption.
#include <gtest/gtest.h>

#include <string>

#include "platform/compositor.h"
#include "platform/desktop.h"
#include "platform/win.h"

using namespace win;

namespace {

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::desktop_start_headless();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "test";
    ASSERT_NE(RegisterClass(&wc), 0);
    // A caption 40 units wide from x=1 (the frame takes x=0 and x=41).
    hwnd = CreateWindow("test", "Copy", WS_OVERLAPPED | WS_CAPTION, 0, 0, 42, 8, 0, 0, 0, nullptr);
    ASSERT_NE(hwnd, 0);
    ShowWindow(hwnd, SW_SHOWNORMAL);
  }
  std::string caption_row() {
    std::string s = platform::screen_dump();
    return s.substr(s.find('\n') + 1, s.find('\n', s.find('\n') + 1) - s.find('\n') - 1);
  }
  int progress_cells() {
    platform::screen_dump();  // composes
    const platform::Screen& s = platform::compositor().screen;
    int n = 0;
    for (int x = 0; x < s.cols; ++x) n += s.at(x, 1).role == platform::Role::CaptionProgress;
    return n;
  }
  HWND hwnd = 0;
};

TEST_F(ProgressTest, FigureFollowsTheTitleAndTheBarCoversTheDoneShare) {
  ASSERT_TRUE(SetWindowProgress(hwnd, 250, "1 of 4"));
  EXPECT_NE(caption_row().find("Copy  1 of 4"), std::string::npos) << caption_row();
  EXPECT_EQ(progress_cells(), 10);  // a quarter of the 40-unit caption
  char title[32];
  GetWindowText(hwnd, title, sizeof title);
  EXPECT_STREQ(title, "Copy");

  ASSERT_TRUE(SetWindowProgress(hwnd, 1000, "4 of 4"));
  EXPECT_EQ(progress_cells(), 40);
  ASSERT_TRUE(SetWindowProgress(hwnd, 5000, "past the end"));
  EXPECT_EQ(progress_cells(), 40);  // a share past the whole is the whole

  ASSERT_TRUE(SetWindowProgress(hwnd, -1, nullptr));
  EXPECT_EQ(progress_cells(), 0);
  EXPECT_EQ(caption_row().find("of"), std::string::npos) << caption_row();
  EXPECT_NE(caption_row().find("Copy"), std::string::npos);
}

TEST_F(ProgressTest, NoWindowNoProgress) {
  EXPECT_FALSE(SetWindowProgress(0, 500, "x"));
  DestroyWindow(hwnd);
  EXPECT_FALSE(SetWindowProgress(hwnd, 500, "x"));
}

}  // namespace
