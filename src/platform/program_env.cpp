// What a program started in a program window finds in its environment.
#include "platform/program_env.h"

#include <cstring>
#include <string_view>

namespace platform {

namespace {

// Names an entry loses whole: the size and type of the outer terminal, and what well-known
// terminals and multiplexers tell their own sessions (their socket, pane, window and version).
constexpr std::string_view kDropped[] = {
    "TERM", "COLUMNS", "LINES", "COLORTERM", "TERM_PROGRAM", "TERM_PROGRAM_VERSION",
    "TERM_SESSION_ID", "TERMINAL_EMULATOR", "TMUX", "TMUX_PANE", "STY", "WINDOW", "WINDOWID",
    "VTE_VERSION", "WT_SESSION", "WT_PROFILE_ID", "LC_TERMINAL", "LC_TERMINAL_VERSION",
    "XTERM_VERSION", "XTERM_SHELL", "XTERM_LOCALE", "GNOME_TERMINAL_SCREEN",
    "GNOME_TERMINAL_SERVICE", "TILIX_ID", "KITTY_WINDOW_ID", "KITTY_PID", "KITTY_PUBLIC_KEY",
    "KITTY_INSTALLATION_DIR", "ALACRITTY_SOCKET", "ALACRITTY_LOG", "ALACRITTY_WINDOW_ID",
    "ZELLIJ", "ZELLIJ_SESSION_NAME", "ZELLIJ_PANE_ID",
};

// Families whose every variable belongs to one terminal: NAME_ followed by anything.
constexpr std::string_view kDroppedPrefixes[] = {
    "KONSOLE_", "ITERM_", "WEZTERM_", "TERMINATOR_", "GHOSTTY_",
};

bool dropped(std::string_view name) {
  for (std::string_view d : kDropped)
    if (name == d) return true;
  for (std::string_view p : kDroppedPrefixes)
    if (name.substr(0, p.size()) == p) return true;
  return false;
}

}  // namespace

std::vector<std::string> program_environment(char* const* env) {
  std::vector<std::string> out;
  for (char* const* e = env; e != nullptr && *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const size_t eq = entry.find('=');
    if (eq != std::string_view::npos && dropped(entry.substr(0, eq))) continue;
    out.emplace_back(entry);
  }
  out.emplace_back("TERM=xterm-256color");
  out.emplace_back("COLORTERM=truecolor");
  out.emplace_back("TERM_PROGRAM=Tarnbeck");
  return out;
}

}  // namespace platform
