#include "platform/display/tty_colors.h"

namespace platform::tty {
namespace {

enum Shade { Black, White, Grey, DarkGrey, Navy, Teal };

struct Entry {
  Shade fg, bg;
  int attrs;       // with 16 or more colours
  int attrs8;      // with 8 colours, where White and Grey are the same colour
  int mono;        // without colours
};

constexpr int B = LOOK_BOLD, R = LOOK_REVERSE, D = LOOK_DIM, U = LOOK_UNDERLINE;

// Indexed by Role.
constexpr Entry kRoles[kRoleCount] = {
    {Black, Teal, 0, 0, D},          // Desktop
    {Black, White, 0, 0, 0},         // Client
    {White, Black, 0, 0, R},         // ClientInverse
    {White, Navy, B, B, R | B},      // CaptionActive
    {Black, Grey, 0, D, 0},          // CaptionInactive
    {Black, Grey, 0, 0, 0},          // Frame
    {Navy, Grey, B, B, B},           // FrameActive
    {Black, White, 0, 0, 0},         // MenuBar
    {Black, White, 0, 0, 0},         // MenuItem
    {White, Black, 0, 0, R},         // MenuSelected
    {DarkGrey, White, 0, D, D},      // MenuGrayed
    {DarkGrey, Grey, 0, 0, D},       // ScrollBar
    {Black, White, 0, R, R},         // ScrollThumb
    {Black, Grey, 0, B, B},          // ScrollArrow
    {Black, Grey, 0, 0, 0},          // Button
    {White, Navy, B, B, R},          // ButtonFocused
    {Black, White, 0, 0, 0},         // Icon
    {White, Navy, B, B, R},          // IconActive
    {Black, White, 0, 0, 0},         // Dialog
    {Black, White, U, U, U},         // Field
    {Black, White, U, U, U},         // MenuMnemonic
    {White, Black, U, U, R | U},     // MenuSelectedMnemonic
    {White, Teal, B, B, B},          // CaptionProgress
};

int index_of(Shade s, int colors) {
  if (colors >= 256) {
    static constexpr int k256[] = {16, 231, 250, 244, 18, 30};
    return k256[s];
  }
  if (colors >= 16) {
    static constexpr int k16[] = {0, 15, 7, 8, 4, 6};
    return k16[s];
  }
  static constexpr int k8[] = {0, 7, 7, 0, 4, 6};
  return k8[s];
}

}  // namespace

RoleLook role_look(Role role, int colors) {
  const int i = static_cast<int>(role);
  if (i < 0 || i >= kRoleCount) return {};
  const Entry& e = kRoles[i];
  if (colors < 8) return {-1, -1, e.mono};
  return {index_of(e.fg, colors), index_of(e.bg, colors), colors >= 16 ? e.attrs : e.attrs8};
}

}  // namespace platform::tty
