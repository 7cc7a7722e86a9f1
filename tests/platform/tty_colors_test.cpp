/*
 * Checks the colours and attributes chosen for each screen role on terminals with 0, 8, 16 and 256
 * colours. Roles that meet on screen must get different looks at every depth, a few looks are
 * pinned to exact palette numbers, and without colours the selected roles must rely on reverse
 * video.
 */
#include <gtest/gtest.h>

#include "platform/display/tty_colors.h"

namespace platform::tty {
namespace {

// Roles a user must tell apart where they meet on screen.
const std::pair<Role, Role> kNeighbours[] = {
    {Role::CaptionActive, Role::CaptionInactive}, {Role::Client, Role::ClientInverse},
    {Role::MenuItem, Role::MenuSelected},         {Role::MenuItem, Role::MenuGrayed},
    {Role::MenuSelected, Role::MenuGrayed},       {Role::ScrollBar, Role::ScrollThumb},
    {Role::ScrollBar, Role::ScrollArrow},         {Role::Button, Role::ButtonFocused},
    {Role::Icon, Role::IconActive},               {Role::Desktop, Role::Icon},
    {Role::Desktop, Role::Client},                {Role::Frame, Role::FrameActive},
    {Role::Dialog, Role::Field},
};

TEST(TtyColors, NeighbouringRolesDifferAtEveryDepth) {
  for (int colors : {0, 8, 16, 256}) {
    for (auto [a, b] : kNeighbours) {
      EXPECT_NE(role_look(a, colors), role_look(b, colors))
          << colors << " colours, roles " << int(a) << " and " << int(b);
    }
  }
}

TEST(TtyColors, WindowsLook) {
  // 16 colours: teal desktop, white client with black text, white on blue active caption.
  EXPECT_EQ(role_look(Role::Desktop, 16).bg, 6);
  // The fields are foreground, background and attributes: black 0 on bright white 15, with no
  // attributes.
  EXPECT_EQ(role_look(Role::Client, 16), (RoleLook{0, 15, 0}));
  EXPECT_EQ(role_look(Role::CaptionActive, 16).fg, 15);
  EXPECT_EQ(role_look(Role::CaptionActive, 16).bg, 4);
  EXPECT_EQ(role_look(Role::CaptionInactive, 16).bg, 7);
  EXPECT_EQ(role_look(Role::ScrollBar, 16).bg, 7);
  EXPECT_EQ(role_look(Role::MenuSelected, 16), (RoleLook{15, 0, 0}));
  // 256 colours pick the palette's nearest shades.
  EXPECT_EQ(role_look(Role::Desktop, 256).bg, 30);
  // From 16 on, the palette is a colour cube numbered 16 + 36r + 6g + b, with steps 0 to 5. So 18
  // is blue at step 2, and the desktop's 30 is 16 + 12 + 2, green and blue at step 2.
  EXPECT_EQ(role_look(Role::CaptionActive, 256).bg, 18);
}

TEST(TtyColors, WithoutColoursReverseVideoMarksSelection) {
  for (Role r : {Role::ClientInverse, Role::CaptionActive, Role::MenuSelected,
                 Role::ScrollThumb, Role::ButtonFocused, Role::IconActive}) {
    RoleLook l = role_look(r, 0);
    EXPECT_EQ(l.fg, -1);
    // Tests the one bit, so a role may carry further attributes such as bold.
    EXPECT_TRUE(l.attrs & LOOK_REVERSE) << int(r);
  }
  EXPECT_EQ(role_look(Role::Client, 0).attrs, 0);
}

}  // namespace
}  // namespace platform::tty
