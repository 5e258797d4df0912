/*
 * Walks text sequence by sequence. is_valid_utf8() and to_valid_utf8() both rely on
 * sequence_length(), the first stopping at a bad sequence, the second replacing it and going on.
 */
#include "pello/url/url_utf8.h"

#include <cstddef>

namespace pello::url {

namespace {

// Length of the well-formed sequence at bytes[i], or 0 when it is ill-formed; on failure
// `consumed` tells how many bytes form the maximal subpart to replace (at least one).
std::size_t sequence_length(std::string_view bytes, std::size_t i, std::size_t& consumed) {
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  unsigned char lead = at(i);
  consumed = 1;
  std::size_t need = 0;
  // The narrowed bounds hold for the second byte only: raised after E0 and F0 to refuse overlong
  // forms, lowered after ED to refuse surrogates and after F4 to stop at U+10FFFF.
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
  } else {
    // Stray continuation bytes, C0, C1 and F5 upwards cannot lead a sequence.
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= bytes.size()) return 0;
    unsigned char b = at(i + k);
    if (b < lower || b > upper) return 0;
    lower = 0x80;
    upper = 0xBF;
    // Counts only the bytes accepted so far: E2 82 41 fails with 2, so to_valid_utf8() writes one
    // U+FFFD and reads 41 afresh as "A".
    consumed = k + 1;
  }
  return need + 1;
}

}  // namespace

bool is_ascii(std::string_view bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t consumed = 0;
    std::size_t len = sequence_length(bytes, i, consumed);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t consumed = 0;
    std::size_t len = sequence_length(bytes, i, consumed);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      i += consumed;
    } else {
      out.append(bytes.data() + i, len);
      i += len;
    }
  }
  return out;
}

}  // namespace pello::url
