// The pixel display's window lives in a module of its own (tarnbeck-sdl.so), loaded only for
// --display=sdl: SDL and the libraries it draws in are then mapped into no other run. The
// module finds what it uses of the desktop (fonts, key decoding) in the program itself.
#pragma once

#include <string>

#include "platform/display/bitmap_font.h"
#include "platform/display/pixel_display.h"

// The module's one entry: a window showing a width x height desktop, each desktop pixel scale
// x scale host pixels (0: the largest scale that fits), drawing text in font (taken). Null with
// a one-line reason; the caller owns what it returns.
extern "C" platform::PixelDisplay* tb_sdl_make_display(int width, int height, int scale,
                                                       platform::BitmapFont* font, std::string* why);
using TbSdlMakeDisplay = decltype(&tb_sdl_make_display);
