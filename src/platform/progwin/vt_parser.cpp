/*
 * Turns a program's bytes into calls on a VtHandler: feed decodes UTF-8, and code_point runs each
 * decoded character through the state machine. All progress is held in members, so a character or
 * a sequence may be split between two feed calls at any byte. Parameters, intermediates and string
 * text gather in shared buffers that enter empties when a new sequence or string starts. ESC, CAN,
 * SUB and the C1 controls go to anywhere before the state is looked at, so they break into
 * whatever is under way. Handler calls are made from within feed.
 */
#include "platform/progwin/vt_parser.h"

#include <algorithm>

#include "platform/display/codepages.h"
#include "platform/display/utf8.h"

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool printable_ascii(unsigned char b) { return b >= 0x20 && b < 0x7F; }
bool intermediate(char32_t c) { return c >= 0x20 && c <= 0x2F; }
bool final_byte(char32_t c) { return c >= 0x40 && c <= 0x7E; }
// The classes do not overlap: parameters take 0x30 to 0x3B, markers 0x3C to 0x3F and finals 0x40
// to 0x7E.
bool param_byte(char32_t c) { return (c >= '0' && c <= '9') || c == ';' || c == ':'; }
bool marker_byte(char32_t c) { return c >= 0x3C && c <= 0x3F; }

}  // namespace

void VtParser::reset() {
  state_ = State::Ground;
  utf_need_ = 0;
  clear();
  osc_.clear();
  osc_overflow_ = false;
}

void VtParser::feed(const char* bytes, size_t len) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < len; ++i) {
    const unsigned char c = b[i];
    if (utf_need_ > 0) {
      if (c >= utf_lo_ && c <= utf_hi_) {
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        utf_cp_ = (utf_cp_ << 6) | (c & 0x3F);
        // Only the byte right after the lead can have a narrowed range; later ones may be anything
        // from 80 to BF.
        utf_lo_ = 0x80;
        utf_hi_ = 0xBF;
        if (--utf_need_ == 0) code_point(utf_cp_);
        continue;
      }
      // The sequence broke off: what came so far is one bad character, and this byte starts anew.
      utf_need_ = 0;
      code_point(kReplacement);
    }
    if (c < 0x80) {
      // Plain text in the ground state skips the state machine and reaches the handler as one run.
      // Inside a sequence the same bytes have meaning and go one at a time.
      if (state_ == State::Ground && printable_ascii(c)) {
        size_t j = i + 1;
        while (j < len && printable_ascii(b[j])) ++j;
        h_->print_ascii(bytes + i, j - i);
        // The loop's own increment then lands on j, the first byte after the run.
        i = j - 1;
        continue;
      }
      code_point(c);
    } else if (c >= 0xC2 && c <= 0xDF) {
      utf_need_ = 1;
      utf_cp_ = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      utf_need_ = 2;
      utf_cp_ = c & 0x0F;
      utf_lo_ = c == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
      utf_hi_ = c == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      utf_need_ = 3;
      utf_cp_ = c & 0x07;
      utf_lo_ = c == 0xF0 ? 0x90 : 0x80;
      utf_hi_ = c == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
    } else {
      // Stray continuation bytes, C0, C1 and F5 to FF end here. A lone 9B byte is therefore no
      // CSI; the control is met only in its UTF-8 form, C2 9B.
      code_point(kReplacement);
    }
  }
}

void VtParser::clear() {
  // Old values may stay in the arrays: param sets each slot to kDefault with no sub-parameters as
  // it opens it.
  params_.count = 0;
  im_ = VtIntermediates{};
  param_started_ = false;
  in_sub_ = false;
  overflow_ = false;
}

void VtParser::enter(State s) {
  state_ = s;
  if (s == State::Escape || s == State::CsiEntry || s == State::DcsEntry) clear();
  if (s == State::OscString) {
    osc_.clear();
    osc_overflow_ = false;
  }
}

void VtParser::collect(char c) {
  if (im_.count == VtIntermediates::kMax) {
    overflow_ = true;
    return;
  }
  im_.bytes[static_cast<size_t>(im_.count++)] = c;
}

void VtParser::param(char c) {
  // The first parameter opens on the first parameter byte, so a bare CSI s keeps count 0. For CSI
  // ;5 H the ';' opens two: the first stays empty and the second becomes 5.
  if (params_.count == 0) {
    params_.count = 1;
    params_.value[0] = VtParams::kDefault;
    params_.subs[0] = 0;
  }
  const auto last = static_cast<size_t>(params_.count - 1);
  if (c == ';') {
    in_sub_ = false;
    if (params_.count == VtParams::kMax) {
      overflow_ = true;
      return;
    }
    ++params_.count;
    params_.value[last + 1] = VtParams::kDefault;
    params_.subs[last + 1] = 0;
    return;
  }
  if (c == ':') {
    if (params_.subs[last] == VtParams::kMaxSub) {
      overflow_ = true;
      return;
    }
    // Each colon opens an empty sub-parameter of the current parameter: 4:3 is value 4 with the
    // one sub-parameter 3.
    params_.sub[last][params_.subs[last]++] = VtParams::kDefault;
    in_sub_ = true;
    return;
  }
  int32_t* v = in_sub_ && params_.subs[last] > 0 ? &params_.sub[last][params_.subs[last] - 1u] : &params_.value[last];
  // kDefault is -1 and must become 0 before digits are added: "12" goes 0, 1, 12. Clamping at each
  // digit keeps the product small, at most 655359, so a long run of digits cannot overflow.
  if (*v == VtParams::kDefault) *v = 0;
  *v = std::min<int32_t>(*v * 10 + (c - '0'), VtParams::kMaxValue);
}

void VtParser::csi_final(char c) {
  if (!overflow_) h_->csi_dispatch(params_, im_, c);
  enter(State::Ground);
}

void VtParser::osc_put(char32_t c) {
  if (osc_overflow_) return;
  // Four bytes is the longest UTF-8 form, so checking for them ahead keeps the string within
  // kMaxString whatever c needs.
  if (osc_.size() + 4 > kMaxString) {
    osc_overflow_ = true;
    osc_.clear();
    return;
  }
  if (c < 0x80) osc_.push_back(static_cast<char>(c));
  else utf8::append(&osc_, c);
}

void VtParser::osc_end() {
  // The handler gets a view of osc_, which is cleared right after the call, so it must copy what
  // it wants to keep.
  if (!osc_overflow_) h_->osc_dispatch(osc_);
  osc_.clear();
  osc_overflow_ = false;
}

void VtParser::anywhere(char32_t c) {
  // A string ends with ST, or with ESC (the start of ESC \); a cancelled one is dropped.
  if (state_ == State::OscString && (c == 0x1B || c == 0x9C)) osc_end();
  switch (c) {
    case 0x1B: enter(State::Escape); return;
    case 0x18:
    case 0x1A: enter(State::Ground); return;
    case 0x90: enter(State::DcsEntry); return;
    case 0x9B: enter(State::CsiEntry); return;
    case 0x9D: enter(State::OscString); return;
    case 0x98:
    case 0x9E:
    case 0x9F: enter(State::SosPmApcString); return;
    case 0x9C: enter(State::Ground); return;
    default:
      // The remaining C1 controls abandon the sequence under way before they are carried out.
      enter(State::Ground);
      h_->execute(c);
      return;
  }
}

void VtParser::code_point(char32_t c) {
  if (c == 0x1B || c == 0x18 || c == 0x1A || (c >= 0x80 && c <= 0x9F)) {
    anywhere(c);
    return;
  }
  const bool c0 = c < 0x20;
  switch (state_) {
    case State::Ground:
      if (c0) h_->execute(c);
      else if (c != 0x7F) h_->print(c);
      return;
    case State::Escape:
      if (c0) h_->execute(c);
      else if (intermediate(c)) {
        collect(static_cast<char>(c));
        state_ = State::EscapeIntermediate;
      } else if (c == '[') enter(State::CsiEntry);
      else if (c == ']') enter(State::OscString);
      else if (c == 'P') enter(State::DcsEntry);
      else if (c == 'X' || c == '^' || c == '_') enter(State::SosPmApcString);
      else if (c >= 0x30 && c <= 0x7E) {
        // No overflow check is needed: entering Escape cleared the flag and nothing has been
        // collected since.
        h_->esc_dispatch(im_, static_cast<char>(c));
        enter(State::Ground);
      } else if (c != 0x7F) {
        // Not a sequence: the escape is dropped and the character shown.
        enter(State::Ground);
        h_->print(c);
      }
      return;
    case State::EscapeIntermediate:
      if (c0) h_->execute(c);
      else if (intermediate(c)) collect(static_cast<char>(c));
      else if (c >= 0x30 && c <= 0x7E) {
        if (!overflow_) h_->esc_dispatch(im_, static_cast<char>(c));
        enter(State::Ground);
      } else if (c != 0x7F) {
        enter(State::Ground);
        h_->print(c);
      }
      return;
    case State::CsiEntry:
    case State::CsiParam:
      // C0 controls act in the middle of a sequence without ending it: ESC [ 5 BS A steps back one
      // column, then moves up 5.
      if (c0) h_->execute(c);
      else if (param_byte(c)) {
        param(static_cast<char>(c));
        state_ = State::CsiParam;
      } else if (marker_byte(c)) {
        // A marker counts only straight after the CSI. CSI ? 25 h is accepted, while CSI 2 ? h is
        // ignored up to its final byte.
        if (state_ == State::CsiEntry) {
          im_.marker = static_cast<char>(c);
          state_ = State::CsiParam;
        } else {
          state_ = State::CsiIgnore;
        }
      } else if (intermediate(c)) {
        collect(static_cast<char>(c));
        state_ = State::CsiIntermediate;
      } else if (final_byte(c)) csi_final(static_cast<char>(c));
      else if (c != 0x7F) state_ = State::CsiIgnore;
      return;
    case State::CsiIntermediate:
      if (c0) h_->execute(c);
      else if (intermediate(c)) collect(static_cast<char>(c));
      else if (final_byte(c)) csi_final(static_cast<char>(c));
      else if (c != 0x7F) state_ = State::CsiIgnore;
      return;
    // Bytes are swallowed until a final one, so the rest of a bad sequence is not shown as text.
    case State::CsiIgnore:
      if (c0) h_->execute(c);
      else if (final_byte(c)) enter(State::Ground);
      return;
    case State::DcsEntry:
    case State::DcsParam:
      // Device control strings are consumed and dropped: none is acted on.
      if (c0) return;
      if (param_byte(c)) state_ = State::DcsParam;
      else if (marker_byte(c)) state_ = state_ == State::DcsEntry ? State::DcsParam : State::DcsIgnore;
      else if (intermediate(c)) state_ = State::DcsIntermediate;
      else if (final_byte(c)) state_ = State::DcsPassthrough;
      return;
    case State::DcsIntermediate:
      if (c0 || intermediate(c)) return;
      if (final_byte(c)) state_ = State::DcsPassthrough;
      else if (c != 0x7F) state_ = State::DcsIgnore;
      return;
    // Nothing met here ends these strings; they are left through anywhere, by ST, ESC, CAN, SUB or
    // another C1 control.
    case State::DcsPassthrough:
    case State::DcsIgnore:
    case State::SosPmApcString:
      return;
    case State::OscString:
      // BEL ends the string as ST does, the form xterm also accepts. Other C0 controls inside it
      // are dropped.
      if (c == 0x07) {
        osc_end();
        enter(State::Ground);
      } else if (!c0) {
        osc_put(c);
      }
      return;
  }
}

}  // namespace platform
