// Answers a terminal gives to its program's queries wait in the program's input queue with
// its typed input. A program that asks and never reads would grow that queue without end, so
// an answer is taken only while the queue leaves room for it.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

constexpr size_t kAnswerRoom = 4096;

// Appends the answer to *queue unless more than kAnswerRoom bytes would then be waiting;
// false when it was dropped.
bool queue_answer(std::string* queue, const char* bytes, size_t len);

}  // namespace platform
