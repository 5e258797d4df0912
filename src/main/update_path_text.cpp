/*
 * Turns arbitrary bytes, such as a native path, into valid UTF-8 in one forward pass. Valid
 * sequences are copied unchanged, and each broken one becomes a single replacement character.
 */
#include "src/main/update_path_text.h"

namespace quvel {

std::string utf8_lossy(std::string_view bytes) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // Trailing bytes needed, and the range allowed for the first of them.
    std::size_t need = 0;
    unsigned char low = 0x80, high = 0xBF;
    // Leads outside these three ranges (stray trailing bytes, C0, C1, F5 and up) leave need at 0
    // and so count as broken.
    if (lead >= 0xC2 && lead <= 0xDF) {
      need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      need = 2;
      // E0 and F0 raise the lower bound to exclude overlong forms; ED excludes surrogates, and F4
      // anything above U+10FFFF.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      need = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    std::size_t end = i + 1;
    bool whole = need > 0;
    for (std::size_t k = 0; k < need; ++k, ++end) {
      if (end >= bytes.size()) {
        whole = false;
        break;
      }
      auto next = static_cast<unsigned char>(bytes[end]);
      if (next < (k == 0 ? low : 0x80) || next > (k == 0 ? high : 0xBF)) {
        whole = false;
        break;
      }
    }
    if (whole) {
      out.append(bytes.substr(i, end - i));
    } else {
      out.append(kReplacement);
    }
    // The byte that broke a sequence is read again as a lead: E2 82 41 gives one U+FFFD, then "A".
    i = end;
  }
  return out;
}

}  // namespace quvel
