// The input side of a terminal: bytes a program writes, decoded from UTF-8 and taken through
// the DEC/ECMA-48 state machine (ground, escape, control sequence, device control string,
// operating system command, SOS/PM/APC strings) into calls on a VtHandler. Everything it
// gathers is bounded: a sequence with more parameters, intermediates or string bytes than it
// keeps is consumed to its end and dropped whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The parameters of one control sequence. A parameter left empty is kDefault; values are
// clamped to kMaxValue. A parameter may carry colon sub-parameters (SGR 38:2::R:G:B, 4:3).
struct VtParams {
  static constexpr int kMax = 32;
  static constexpr int kMaxSub = 6;
  static constexpr int32_t kDefault = -1;
  static constexpr int32_t kMaxValue = 65535;

  int count = 0;
  std::array<int32_t, kMax> value{};
  std::array<uint8_t, kMax> subs{};  // sub-parameters after value[i]
  std::array<std::array<int32_t, kMaxSub>, kMax> sub{};

  // Parameter i, or def when it is missing or empty.
  int32_t get(int i, int32_t def) const {
    return i < count && value[static_cast<size_t>(i)] != kDefault ? value[static_cast<size_t>(i)] : def;
  }
  // Like get, but 0 also stands for def (counts and positions, where 0 means 1).
  int32_t count_at(int i, int32_t def = 1) const {
    const int32_t v = get(i, def);
    return v == 0 ? def : v;
  }
};

// What a sequence gathered besides its parameters: the private marker (one of < = > ? or 0)
// and up to kMax intermediate bytes (0x20..0x2F).
struct VtIntermediates {
  static constexpr int kMax = 2;
  char marker = 0;
  int count = 0;
  std::array<char, kMax> bytes{};
  char first() const { return count > 0 ? bytes[0] : 0; }
};

class VtHandler {
 public:
  virtual ~VtHandler() = default;
  // A run of printable ASCII (0x20..0x7E) met in the ground state.
  virtual void print_ascii(const char* s, size_t n) = 0;
  // Any other printable code point (U+FFFD for malformed input).
  virtual void print(char32_t u) = 0;
  // A C0 control (0x00..0x1F, except ESC, CAN and SUB, which the parser acts on) or a C1
  // control (U+0080..U+009F) that starts no string or sequence.
  virtual void execute(char32_t c) = 0;
  virtual void esc_dispatch(const VtIntermediates& im, char final) = 0;
  virtual void csi_dispatch(const VtParams& p, const VtIntermediates& im, char final) = 0;
  // A whole operating system command (without its terminator), at most kMaxString bytes.
  virtual void osc_dispatch(std::string_view s) = 0;
};

class VtParser {
 public:
  static constexpr size_t kMaxString = 4096;

  explicit VtParser(VtHandler* h) : h_(h) {}
  void feed(const char* bytes, size_t len);
  // Back to the ground state, with no half-decoded character.
  void reset();

 private:
  enum class State : uint8_t {
    Ground,
    Escape,
    EscapeIntermediate,
    CsiEntry,
    CsiParam,
    CsiIntermediate,
    CsiIgnore,
    DcsEntry,
    DcsParam,
    DcsIntermediate,
    DcsPassthrough,
    DcsIgnore,
    OscString,
    SosPmApcString,
  };

  void code_point(char32_t c);
  void anywhere(char32_t c);  // ESC, CAN, SUB and C1 controls: the same in every state
  void enter(State s);
  void clear();
  void collect(char c);
  void param(char c);
  void csi_final(char c);
  void osc_put(char32_t c);
  void osc_end();

  VtHandler* h_;
  State state_ = State::Ground;
  // UTF-8 decoding: the code point so far, the continuation bytes still wanted and the range
  // the next one must lie in (narrower after E0, ED, F0, F4).
  char32_t utf_cp_ = 0;
  int utf_need_ = 0;
  uint8_t utf_lo_ = 0x80;
  uint8_t utf_hi_ = 0xBF;

  VtParams params_;
  VtIntermediates im_;
  bool param_started_ = false;  // a digit, ';' or ':' has been met in this sequence
  bool in_sub_ = false;         // the digits go to a sub-parameter
  bool overflow_ = false;       // the sequence outgrew a bound: it is dropped
  std::string osc_;
  bool osc_overflow_ = false;
};

}  // namespace platform
