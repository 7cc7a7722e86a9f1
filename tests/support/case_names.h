// Readable names for the cases of a parameterised suite, for INSTANTIATE_TEST_SUITE_P:
//
//   INSTANTIATE_TEST_SUITE_P(Cases, DateCheck, testing::Values(...),
//                            support::case_names([](const DateCase& c) { return c.input; }));
//
// A case is named by a text of its own, as a rule its input. A text that is a name already
// ("tab_at_column_0", "date") is the name; any other is made into one: letters and digits
// stay, every other run of characters becomes one '_', and it is cut to kNameText characters;
// then the case's index is appended, since two texts may differ only in what was dropped
// ("4-23-93" and "4/23/93" both give "4_23_93"). A name given twice stops the test program at
// its start, so a clash cannot pass unseen. An empty text is "empty", one without a letter or
// digit "case", each with the index.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace support {

constexpr std::size_t kNameText = 40;

inline bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

inline std::string case_name(std::string_view text, std::size_t index) {
  std::string name;
  bool gap = false;
  for (char c : text) {
    if (!is_name_char(c) || c == '_') {
      gap = true;
      continue;
    }
    const bool join = gap && !name.empty();
    if (name.size() + (join ? 2 : 1) > kNameText) break;
    if (join) name += '_';
    gap = false;
    name += c;
  }
  if (!name.empty() && name == text) return name;
  if (name.empty()) name = text.empty() ? "empty" : "case";
  return name + "_" + std::to_string(index);
}

// The text of a case given as words: the words joined by blanks, or if_none when there are
// none.
template <class Words>
std::string words_text(const Words& words, const char* if_none = "none") {
  std::string text;
  for (const auto& w : words) {
    if (!text.empty()) text += ' ';
    text += w;
  }
  return text.empty() ? if_none : text;
}

// The name generator: describe(param) gives the case's text (anything a std::string_view can
// be made from).
template <class Describe>
auto case_names(Describe describe) {
  return [describe](const auto& case_info) {
    return case_name(std::string_view(describe(case_info.param)), case_info.index);
  };
}

}  // namespace support
