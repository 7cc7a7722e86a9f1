// Colours and attributes of program output on terminals of every depth.
#include <gtest/gtest.h>

#include "platform/display/tty_cell_colors.h"

namespace platform::tty {
namespace {

struct NearCase {
  uint32_t color;
  int colors;
  int want;
};

TEST(TtyCellColors, NearestColourAtEveryDepth) {
  const NearCase cases[] = {
      {kColorRole, 256, -1},
      {kColorIndexed | 1, 0, -1},          // no colours at all
      {kColorIndexed | 1, 8, 1},           // an ANSI colour the terminal has
      {kColorIndexed | 9, 16, 9},
      {kColorIndexed | 9, 8, 1},           // bright red on 8 colours: red
      {kColorIndexed | 196, 256, 196},
      {kColorIndexed | 196, 16, 9},        // the cube's pure red: bright red
      {kColorIndexed | 232, 16, 0},        // the darkest grey: black
      {kColorRgb | 0xFF0000, 256, 196},
      {kColorRgb | 0x000000, 256, 16},
      {kColorRgb | 0x808080, 256, 244},
      {kColorRgb | 0x00FF00, 16, 10},
      {kColorRgb | 0x0000C0, 8, 4},
  };
  for (const NearCase& c : cases)
    EXPECT_EQ(nearest_color(c.color, c.colors), c.want) << std::hex << c.color << std::dec << " on " << c.colors;
}

TEST(TtyCellColors, ACellKeepsTheRoleWhereItHasNothingOfItsOwn) {
  const RoleLook client = role_look(Role::Client, 256);
  Cell plain{'x', CodePage::Unicode, Role::Client};
  EXPECT_EQ(cell_look(plain, client, 256), client);

  Cell red = plain;
  red.fg = kColorIndexed | 1;
  red.attrs = CELL_BOLD | CELL_UNDERLINE;
  const RoleLook look = cell_look(red, client, 256);
  EXPECT_EQ(look.fg, 1);
  EXPECT_EQ(look.bg, client.bg);
  EXPECT_EQ(look.attrs, LOOK_BOLD | LOOK_UNDERLINE);

  // Without colours, reverse video is what remains of a reversed cell.
  Cell reversed = plain;
  reversed.attrs = CELL_REVERSE;
  EXPECT_EQ(cell_look(reversed, role_look(Role::Client, 0), 0).attrs, LOOK_REVERSE);
}

}  // namespace
}  // namespace platform::tty
