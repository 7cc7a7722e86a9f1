// Select Graphic Rendition: the attributes and colours CSI ... m sets on the pen.
#pragma once

#include "platform/display/display.h"
#include "platform/progwin/vt_parser.h"

namespace platform {

// Applies every parameter in order: 0 resets, 1..9 set an attribute, 21..29 reset one, 30..49
// and 90..107 choose colours, 38/48 take 5;N or 2;R;G;B (or their colon forms 38:5:N,
// 38:2::R:G:B, 38:2:R:G:B). Unknown parameters and colours out of range change nothing.
void apply_sgr(const VtParams& p, Cell* pen);

}  // namespace platform
