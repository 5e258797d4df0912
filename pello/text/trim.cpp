/*
 * Trims by scanning forward once, decoding code points and noting where the first and the last
 * non-white ones lie.
 */
#include "pello/text/trim.h"

#include <unicode/uchar.h>

#include "pello/text/utf8.h"

namespace pello::text {

bool is_white_space(char32_t code_point) {
  return code_point <= 0x10FFFF && u_hasBinaryProperty(static_cast<UChar32>(code_point), UCHAR_WHITE_SPACE);
}

std::string_view trim(std::string_view text) {
  std::size_t begin = text.size();
  std::size_t end = 0;
  std::size_t offset = 0;
  while (offset < text.size()) {
    const std::size_t start = offset;
    const auto code_point = next_code_point(text, offset);
    if (code_point && is_white_space(*code_point)) continue;
    // While begin equals text.size(), only white space has been seen; " a b " ends with begin 1
    // and end 4.
    if (begin == text.size()) begin = start;
    end = offset;
  }
  if (begin == text.size()) return text.substr(0, 0);
  return text.substr(begin, end - begin);
}

}  // namespace pello::text
