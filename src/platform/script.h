// The headless script: loading checks every line first (a malformed one is reported with its
// line number) and gives the idle hook that performs the next user action each time the
// program waits (false when the script is used up), and the busy hook that performs a busy
// action when the program looks for input while it works.
#pragma once

#include <functional>
#include <istream>
#include <string>

namespace platform {

// Null, with the reason, when a line is malformed or the file cannot be read. With busy, it
// also receives the hook that delivers the script's busy actions (set_busy_hook); with
// waiting, the one that tells whether the next action is a busy one (set_busy_waiting).
std::function<bool()> load_script(std::istream& in, std::string* why,
                                  std::function<void()>* busy = nullptr,
                                  std::function<bool()>* waiting = nullptr);
// "-" is standard input.
std::function<bool()> load_script_file(const std::string& path, std::string* why,
                                       std::function<void()>* busy = nullptr,
                                       std::function<bool()>* waiting = nullptr);

}  // namespace platform
