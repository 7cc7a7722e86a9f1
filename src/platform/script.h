// The headless script: loading checks every line first (a malformed one is reported with its
// line number) and gives the script, which play_script makes the headless user: an idle
// source that performs the next user action each time the program waits, and the busy hook
// that performs a busy action when the program looks for input while it works.
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <string>

namespace platform {

// The parsed actions and how far the run has got.
struct Script;

// Null, with the reason, when a line is malformed or the file cannot be read. With busy, it
// also receives the hook that delivers the script's busy actions (set_busy_hook); with
// waiting, the one that tells whether the next action is a busy one (set_busy_waiting).
std::shared_ptr<Script> load_script(std::istream& in, std::string* why,
                                    std::function<void()>* busy = nullptr,
                                    std::function<bool()>* waiting = nullptr);
// "-" is standard input.
std::shared_ptr<Script> load_script_file(const std::string& path, std::string* why,
                                         std::function<void()>* busy = nullptr,
                                         std::function<bool()>* waiting = nullptr);

// The script becomes an idle source of the desktop's loop (of every later desktop's too): one
// action per idle turn, each when the program waits and nothing else is pending. Once the
// script is used up it wants no turn, and only then is the run's end when idle due.
void play_script(std::shared_ptr<Script> script);

}  // namespace platform
