#include "platform/progwin/char_width.h"

#include <utf8proc.h>

namespace platform {

int char_width(char32_t u) {
  if (u < 0x300) return 1;  // Latin and its neighbours: no mark, nothing wide
  const auto c = static_cast<utf8proc_int32_t>(u);
  switch (utf8proc_category(c)) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_CF:
      return 0;
    default:
      break;
  }
  const int w = utf8proc_charwidth(c);
  return w >= 2 ? 2 : w;
}

}  // namespace platform
