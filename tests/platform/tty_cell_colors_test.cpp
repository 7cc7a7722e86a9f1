// Colours and attributes of program output on terminals of every depth, direct colour included.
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

TEST(TtyCellColors, DirectColoursComeToTheNearestOfThe256) {
  const NearCase cases[] = {
      {kColorRgb | 0x5F87AF, 256, 67},   // a colour of the cube itself
      {kColorRgb | 0xEEEEEE, 256, 255},  // of the grey ramp
      {kColorRgb | 0x123456, 256, 236},  // nearer a grey than any colour of the cube
      {kColorRgb | 0x010927, 256, 232},  // between two greys: the darker
      {kColorRgb | 0xFFFFFF, 256, 231},  // the cube's white before the ramp's lightest grey
      {kColorRgb | 0xFF8000, 256, 208},
      {kColorRgb | 0x808080, 16, 8},
      {kColorRgb | 0x808080, 8, 7},      // a grey stays a grey, though the yellow is nearer
      {kColorRgb | 0x787880, 8, 7},      // nearly a grey too
      {kColorRgb | 0x800000, 8, 1},      // a dark red stays red
      {kColorIndexed | 160, 16, 1},      // an index beyond the terminal's, by its value
  };
  for (const NearCase& c : cases)
    EXPECT_EQ(nearest_color(c.color, c.colors), c.want) << std::hex << c.color << std::dec << " on " << c.colors;
}

TEST(TtyCellColors, OnADirectTerminalDirectColoursStayThemselves) {
  EXPECT_EQ(nearest_color(kColorRgb | 0x123456, 256, true), LOOK_RGB | 0x123456);
  EXPECT_EQ(nearest_color(kColorRgb | 0x000000, 256, true), LOOK_RGB);
  EXPECT_EQ(nearest_color(kColorIndexed | 200, 256, true), 200);
  EXPECT_EQ(nearest_color(kColorRole, 256, true), -1);
  EXPECT_EQ(nearest_color(kColorRgb | 0x123456, 0, true), -1) << "no colours at all";
  EXPECT_EQ(palette_rgb(196), 0xFF0000u);
  EXPECT_EQ(palette_rgb(244), 0x808080u);
  EXPECT_EQ(palette_rgb(4), 0x0000EEu);
}

TEST(TtyCellColors, EveryAttributeOfACellReachesItsLook) {
  const struct {
    uint16_t cell;
    int look;
  } cases[] = {{CELL_BOLD, LOOK_BOLD},       {CELL_DIM, LOOK_DIM},       {CELL_ITALIC, LOOK_ITALIC},
               {CELL_UNDERLINE, LOOK_UNDERLINE}, {CELL_BLINK, LOOK_BLINK}, {CELL_REVERSE, LOOK_REVERSE},
               {CELL_CONCEAL, LOOK_CONCEAL}, {CELL_STRIKE, LOOK_STRIKE},  {CELL_WIDE, 0}};
  const RoleLook client = role_look(Role::Client, 256);
  for (const auto& c : cases) {
    Cell cell{'x', CodePage::Unicode, Role::Client, c.cell};
    EXPECT_EQ(cell_look(cell, client, 256).attrs, c.look) << c.cell;
  }
  // Reverse on a role that is reversed already gives it back its own way round.
  Cell reversed{'x', CodePage::Unicode, Role::ClientInverse, CELL_REVERSE | CELL_DIM};
  EXPECT_EQ(cell_look(reversed, role_look(Role::ClientInverse, 0), 0).attrs, LOOK_DIM);
}

}  // namespace
}  // namespace platform::tty
