/*
 * Turns a Message into header and payload bytes and back, holding no state between calls. Encoding
 * builds the payload first, because the header carries its length. Parsing goes the other way: the
 * header is judged, the whole payload awaited, and its shape then checked by type. The caller
 * keeps unread bytes and calls again with more of them after NeedMore.
 */
#include "platform/server/protocol.h"

#include <cstring>

namespace platform::server {

namespace {

void put32(std::string* s, uint32_t v) {
  // Lowest byte first whatever the host's own order: 4096 (0x1000) goes out as 00 10 00 00.
  for (int i = 0; i < 4; ++i) s->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put64(std::string* s, uint64_t v) {
  put32(s, static_cast<uint32_t>(v));
  put32(s, static_cast<uint32_t>(v >> 32));
}
uint32_t get32(const char* p) {
  uint32_t v = 0;
  // The cast through unsigned char keeps a byte of 0x80 or more from being sign-extended over the
  // higher bytes.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return v;
}
uint64_t get64(const char* p) { return get32(p) | static_cast<uint64_t>(get32(p + 4)) << 32; }

bool passed_name(const std::string& name) {
  for (const char* n : kPassedEnv)
    if (name == n) return true;
  return false;
}

// A terminal size a display can take.
bool sane_size(int32_t cols, int32_t rows) { return cols > 0 && rows > 0 && cols <= 4096 && rows <= 4096; }

bool parse_payload(MsgType type, const char* p, size_t n, Message* m) {
  m->type = type;
  switch (type) {
    case MsgType::Hello: {
      if (n < 8) return false;
      m->cols = static_cast<int32_t>(get32(p));
      m->rows = static_cast<int32_t>(get32(p + 4));
      if (!sane_size(m->cols, m->rows)) return false;
      // NAME=VALUE strings, each ended by NUL.
      size_t at = 8;
      // For "TERM=xterm" and its NUL, n is 19: the entry takes 10 bytes, at goes from 8 to 19 and
      // the loop ends. With n at 8 the environment is simply empty.
      while (at < n) {
        const void* nul = std::memchr(p + at, '\0', n - at);
        if (!nul) return false;
        const std::string entry(p + at, static_cast<const char*>(nul));
        at += entry.size() + 1;
        const size_t eq = entry.find('=');
        // The first '=' splits the entry, so a value may be empty or hold further '=' signs.
        if (eq == std::string::npos || !passed_name(entry.substr(0, eq))) return false;
        // The limit counts entries, not distinct names: a repeated name passes while the total
        // stays within five.
        if (m->env.size() >= std::size(kPassedEnv)) return false;
        m->env.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
      }
      return true;
    }
    case MsgType::Resize:
      if (n != 8) return false;
      m->cols = static_cast<int32_t>(get32(p));
      m->rows = static_cast<int32_t>(get32(p + 4));
      return sane_size(m->cols, m->rows);
    case MsgType::Query:
    case MsgType::TakenOver:
    case MsgType::Detached:
      return n == 0;
    case MsgType::Info:
      // Two 4-byte counts, the flag byte and an 8-byte time: 4 + 4 + 1 + 8.
      if (n != 17) return false;
      m->pid = get32(p);
      m->windows = get32(p + 4);
      if (static_cast<unsigned char>(p[8]) > 1) return false;
      m->attached = p[8] == 1;
      m->started = static_cast<int64_t>(get64(p + 9));
      return true;
    case MsgType::Ended:
      if (n != 4) return false;
      m->status = static_cast<int32_t>(get32(p));
      return true;
    case MsgType::Refused:
      if (std::memchr(p, '\0', n) != nullptr) return false;
      m->text.assign(p, n);
      return true;
  }
  return false;
}

}  // namespace

Parse parse_message(const char* bytes, size_t n, Message* out, size_t* used) {
  // The header is checked as far as it has come, so garbage is Bad at once and not awaited.
  char magic[4];
  for (int i = 0; i < 4; ++i) magic[i] = static_cast<char>((kMagic >> (8 * i)) & 0xFF);
  if (std::memcmp(bytes, magic, n < 4 ? n : 4) != 0) return Parse::Bad;
  if (n > 4 && static_cast<uint8_t>(bytes[4]) != kVersion) return Parse::Bad;
  // Each value from 1 to 8 is a MsgType, which makes the cast below sound; a byte above 127 fails
  // whether char is signed or not.
  if (n > 5 && (bytes[5] < 1 || bytes[5] > 8)) return Parse::Bad;
  if ((n > 6 && bytes[6] != 0) || (n > 7 && bytes[7] != 0)) return Parse::Bad;
  if (n < kHeaderSize) return Parse::NeedMore;
  const uint32_t len = get32(bytes + 8);
  // Tested before the wait for the payload, so an oversized length is Bad at once instead of
  // NeedMore for bytes that would never be accepted.
  if (len > kMaxPayload) return Parse::Bad;
  if (n < kHeaderSize + len) return Parse::NeedMore;
  Message m;
  // Filled in a local Message, so out and used stay untouched unless the result is Ok.
  if (!parse_payload(static_cast<MsgType>(bytes[5]), bytes + kHeaderSize, len, &m)) return Parse::Bad;
  *out = std::move(m);
  *used = kHeaderSize + len;
  return Parse::Ok;
}

std::string encode_message(const Message& m) {
  std::string payload;
  switch (m.type) {
    case MsgType::Hello:
      put32(&payload, static_cast<uint32_t>(m.cols));
      put32(&payload, static_cast<uint32_t>(m.rows));
      for (const auto& [name, value] : m.env) {
        payload += name + "=" + value;
        payload.push_back('\0');
      }
      break;
    case MsgType::Resize:
      put32(&payload, static_cast<uint32_t>(m.cols));
      put32(&payload, static_cast<uint32_t>(m.rows));
      break;
    case MsgType::Info:
      put32(&payload, m.pid);
      put32(&payload, m.windows);
      payload.push_back(m.attached ? 1 : 0);
      put64(&payload, static_cast<uint64_t>(m.started));
      break;
    case MsgType::Ended: put32(&payload, static_cast<uint32_t>(m.status)); break;
    case MsgType::Refused: payload = m.text; break;
    case MsgType::Query:
    case MsgType::TakenOver:
    case MsgType::Detached: break;
  }
  if (payload.size() > kMaxPayload) return {};
  std::string out;
  put32(&out, kMagic);
  out.push_back(static_cast<char>(kVersion));
  out.push_back(static_cast<char>(m.type));
  // Two zero bytes put the length at offset 8; parse_message rejects any other value in them.
  out.push_back(0);
  out.push_back(0);
  put32(&out, static_cast<uint32_t>(payload.size()));
  return out + payload;
}

}  // namespace platform::server
