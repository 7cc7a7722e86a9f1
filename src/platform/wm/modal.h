// Modal loops (message boxes, the Save As dialog): input reaches only the modal window while
// it is up, and a headless user can answer it.
#pragma once

#include <functional>
#include <string>

#include "platform/win.h"

namespace platform {

// Runs a nested message loop with `hwnd` modal until *done is set or the window is gone.
// `answer` takes a headless answer (verb, value) and returns whether it fitted.
// `opener` is the window that was active before the modal window was made; it is active again
// afterwards (when it still exists).
void run_modal(win::HWND hwnd, win::HWND opener, const bool* done,
               std::function<bool(const std::string&, const std::string&)> answer);
bool modal_answer(const std::string& verb, const std::string& value);

// Writes text into a platform-drawn window's client surface with a colour role.
void surface_text(win::HWND hwnd, int x, int y, const std::string& text, int role);
void surface_clear(win::HWND hwnd, int role);

}  // namespace platform
