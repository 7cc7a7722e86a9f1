// Kernel services that are not memory: the module file, instance data, the version, the code
// page's characters.
#include <cstring>

#include "platform/start_info.h"
#include "platform/display/codepages.h"
#include "platform/win.h"

namespace win {

int GetModuleFileName(HINSTANCE, char* buf, int max) {
  if (!buf || max <= 0) return 0;
  const std::string& path = platform::start_info().module_path;
  int n = static_cast<int>(path.size()) < max - 1 ? static_cast<int>(path.size()) : max - 1;
  memcpy(buf, path.data(), static_cast<size_t>(n));
  buf[n] = 0;
  return n;
}

// Every process is a desktop of its own, so there is never an earlier instance to copy from.
int GetInstanceData(HINSTANCE, void*, int) { return 0; }

// Windowing version 3.10 in the low word (major in the low byte), DOS 6.20 in the high word (major in
// the high byte).
DWORD GetVersion() { return 0x0A03u | (0x0614u << 16); }

int lstrlen(const char* s) { return s ? static_cast<int>(strlen(s)) : 0; }

DWORD AnsiCodePoint(BYTE c) {
  const char32_t u = platform::cp_to_unicode(platform::CodePage::Ansi, c);
  return u > 0x10FFFF ? 0xFFFD : u;
}

BYTE AnsiByte(DWORD code_point) { return platform::unicode_to_cp(platform::CodePage::Ansi, code_point); }

}  // namespace win
