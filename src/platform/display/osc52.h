// The terminal sequence that puts text on the host's clipboard (OSC 52, the clipboard "c"),
// understood by most terminals and by tmux with set-clipboard on.
#pragma once

#include <string>

namespace platform::tty {

std::string base64(const std::string& bytes);
// ESC ] 52 ; c ; BASE64 BEL
std::string osc52_sequence(const std::string& utf8);

}  // namespace platform::tty
