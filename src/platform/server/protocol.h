// The words between a desktop's server and its clients over the desktop's Unix socket. Every
// message is a 12-byte header (magic, version, type, payload length) and a payload of at most
// kMaxPayload bytes; integers are little-endian. A reader takes nothing it cannot check: a
// wrong magic or version, an unknown type, a payload too long or not of its type's shape is
// Bad, and the connection is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::server {

constexpr uint32_t kMagic = 0x4B444254;  // "TBDK"
constexpr uint8_t kVersion = 1;
constexpr size_t kHeaderSize = 12;
constexpr size_t kMaxPayload = 4096;

enum class MsgType : uint8_t {
  Hello = 1,      // client: attach this terminal (its descriptors ride along), size, environment
  Resize = 2,     // client: the terminal's new size
  Query = 3,      // client: what --list shows
  Info = 4,       // server: the answer to Query
  Ended = 5,      // server: the desktop ended with status
  TakenOver = 6,  // server: another client attached
  Detached = 7,   // server: the user detached (the system menu)
  Refused = 8,    // server: why this client cannot attach (text)
};

// The environment a client passes: what the terminal display reads of it.
constexpr const char* kPassedEnv[] = {"TERM", "COLORTERM", "LANG", "LC_ALL", "LC_CTYPE"};

struct Message {
  MsgType type = MsgType::Query;
  int32_t cols = 0, rows = 0;                             // Hello, Resize
  std::vector<std::pair<std::string, std::string>> env;  // Hello: names of kPassedEnv only
  uint32_t pid = 0, windows = 0;                          // Info
  bool attached = false;                                  // Info
  int64_t started = 0;                                    // Info: seconds since the epoch
  int32_t status = 0;                                     // Ended
  std::string text;                                       // Refused
};

enum class Parse { Ok, NeedMore, Bad };

// Reads one message from the front of bytes; on Ok, *used is how many bytes it took.
Parse parse_message(const char* bytes, size_t n, Message* out, size_t* used);
// The bytes of m; empty when m cannot be sent (a payload too long).
std::string encode_message(const Message& m);

}  // namespace platform::server
