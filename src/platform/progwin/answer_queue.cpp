/*
 * Takes an answer whole or drops it whole; typed bytes waiting count too.
 */
#include "platform/progwin/answer_queue.h"

namespace platform {

bool queue_answer(std::string* queue, const char* bytes, size_t len) {
  if (queue->size() + len > kAnswerRoom) return false;
  queue->append(bytes, len);
  return true;
}

}  // namespace platform
