#include <gtest/gtest.h>

#include <string_view>

#include "platform/display/codepages.h"
#include "platform/display/tty_glyphs.h"

namespace platform::tty {
namespace {

bool ascii_only(char32_t) { return false; }
bool latin1(char32_t u) { return u >= 0xA0 && u <= 0xFF; }

// The selectors of the line-drawing set ncurses knows (terminfo acsc).
constexpr std::string_view kSelectors = "+,-.0`afghijklmnopqrstuvwxyz{|}~";

TEST(TtyGlyphs, Utf8TerminalShowsEveryCharacter) {
  for (CodePage cp : {CodePage::Ansi, CodePage::Oem}) {
    for (int b = 0; b < 256; ++b) {
      const char32_t u = cp_display_char(cp, static_cast<uint8_t>(b));
      const Glyph g = terminal_glyph(u, true, ascii_only);
      EXPECT_EQ(g.ch, u) << int(cp) << " " << b;
      EXPECT_FALSE(g.line_drawing);
    }
  }
}

// An ASCII terminal is written nothing but ASCII and selectors of its line-drawing set.
TEST(TtyGlyphs, AsciiTerminalGetsOnlyAsciiAndLineDrawing) {
  for (CodePage cp : {CodePage::Ansi, CodePage::Oem}) {
    for (int b = 0; b < 256; ++b) {
      const char32_t u = cp_display_char(cp, static_cast<uint8_t>(b));
      const Glyph g = terminal_glyph(u, false, ascii_only);
      SCOPED_TRACE(testing::Message() << "cp " << int(cp) << " byte " << b);
      ASSERT_TRUE(g.ch >= 0x20 && g.ch < 0x7F);
      if (g.line_drawing) {
        EXPECT_NE(kSelectors.find(static_cast<char>(g.ch)), kSelectors.npos);
      }
      // Every box-drawing and shade character of 437 comes from the line-drawing set.
      if (u >= 0x2500 && u <= 0x259F && u != 0x2580 && u != 0x2584 && u != 0x258C && u != 0x2590) {
        EXPECT_TRUE(g.line_drawing);
      }
    }
  }
}

TEST(TtyGlyphs, WhatFramesAndScrollBarsUse) {
  struct Case {
    uint8_t oem;
    char32_t ch;
    bool line_drawing;
  };
  const Case cases[] = {
      {0xDA, 'l', true}, {0xBF, 'k', true}, {0xC0, 'm', true}, {0xD9, 'j', true},
      {0xC4, 'q', true}, {0xB3, 'x', true}, {0xC9, 'l', true}, {0xCD, 'q', true},
      {0xBA, 'x', true}, {0xCE, 'n', true}, {0xC3, 't', true}, {0xB4, 'u', true},
      {0xB0, 'a', true}, {0xDB, '0', true}, {0x1E, '-', true}, {0x1F, '.', true},
      {0x11, ',', true}, {0x10, '+', true}, {0x18, '-', true}, {0x19, '.', true},
      {0x12, '|', false},  // up-down arrow: the set has none
      {0xFE, '#', false},  // small square
      {0x01, '?', false},  // a face
      {'A', 'A', false},   {0x82, '?', false},  // e acute
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte " << int(c.oem));
    const Glyph g = terminal_glyph(cp_display_char(CodePage::Oem, c.oem), false, ascii_only);
    EXPECT_EQ(g.ch, c.ch);
    EXPECT_EQ(g.line_drawing, c.line_drawing);
  }
}

TEST(TtyGlyphs, TerminalCharacterSetComesFirst) {
  // e acute and the degree sign in a Latin-1 terminal are themselves; the sign would otherwise
  // come from the line-drawing set.
  for (char32_t u : {U'\u00E9', U'\u00B0', U'\u00A3'}) {
    const Glyph g = terminal_glyph(u, false, latin1);
    EXPECT_EQ(g.ch, u);
    EXPECT_FALSE(g.line_drawing);
  }
  EXPECT_TRUE(terminal_glyph(U'\u00B0', false, ascii_only).line_drawing);
  EXPECT_EQ(terminal_glyph(U'\u00E9', false, ascii_only).ch, U'?');
  EXPECT_EQ(terminal_glyph(U'\u2500', false, latin1).ch, U'q');
}

}  // namespace
}  // namespace platform::tty
