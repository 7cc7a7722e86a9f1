// The start-up globals and the module base name.
#include <cstdio>
#include <cstring>

#include "winio/state.h"

namespace winio {

const char* winio_module() { return __szModule.data(); }

void module_base_name(const char* path, char* strName, int size) {
  char str[128] = {};
  std::strncpy(str, path, sizeof str - 1);
  int n = static_cast<int>(std::strlen(str));
  int i = n > 0 ? n - 1 : 0;
  // Backwards to the last backslash (or slash, for host names); each dot passed ends the name
  // there, so the name stops at its first dot.
  while (i > 0 && str[i] != '\\' && str[i] != '/') {
    if (str[i] == '.') str[i] = 0;
    --i;
  }
  if (str[i] == '\\' || str[i] == '/') ++i;
  else if (str[i] == '.') str[i] = 0;
  std::snprintf(strName, static_cast<size_t>(size), "%s", str + i);
}

void getexefilename(win::HINSTANCE hInst, char* strName) {
  char str[128] = {};
  win::GetModuleFileName(hInst, str, sizeof str);
  module_base_name(str, strName, 9);
}

}  // namespace winio
