/*
 * Decodes, checks, repairs and writes UTF-8. next_code_point does all the decoding: the validity
 * check and the repair are loops around it that rely on it moving offset forward by at least one
 * byte on every call, even on failure. append_utf8 goes the other way and keeps no state.
 */
#include "pello/text/utf8.h"

namespace pello::text {

namespace {

bool is_trail(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

}  // namespace

std::optional<char32_t> next_code_point(std::string_view bytes, std::size_t& offset) {
  const auto lead = static_cast<unsigned char>(bytes[offset]);
  if (lead < 0x80) {
    ++offset;
    return lead;
  }
  // Number of trailing bytes and the allowed range of the first one, which rules out overlong
  // forms, surrogates and values above U+10FFFF.
  int trail_count = 0;
  unsigned char first_low = 0x80;
  unsigned char first_high = 0xBF;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail_count = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail_count = 2;
    value = lead & 0x0F;
    // E0 80..9F would spell a value below U+0800, which two bytes can hold; ED A0..BF would spell
    // a surrogate.
    if (lead == 0xE0) first_low = 0xA0;
    if (lead == 0xED) first_high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail_count = 3;
    value = lead & 0x07;
    // F0 80..8F would stay below U+10000, and F4 90 would already be U+110000.
    if (lead == 0xF0) first_low = 0x90;
    if (lead == 0xF4) first_high = 0x8F;
  } else {
    // Stray trailing bytes 80..BF, the overlong leads C0 and C1, and F5..FF: one byte is skipped.
    ++offset;
    return std::nullopt;
  }
  std::size_t pos = offset + 1;
  for (int i = 0; i < trail_count; ++i, ++pos) {
    if (pos >= bytes.size()) {
      offset = pos;
      return std::nullopt;
    }
    const auto byte = static_cast<unsigned char>(bytes[pos]);
    const bool in_range = i == 0 ? (byte >= first_low && byte <= first_high) : is_trail(byte);
    if (!in_range) {
      offset = pos;  // the offending byte may start the next sequence
      return std::nullopt;
    }
    // Each trailing byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (byte & 0x3F);
  }
  offset = pos;
  return value;
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    if (!next_code_point(bytes, offset)) return false;
  }
  return true;
}

bool is_ascii(std::string_view bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    const std::size_t start = offset;
    if (next_code_point(bytes, offset)) {
      out.append(bytes.substr(start, offset - start));
    } else {
      // One U+FFFD per failed call, not per byte: E2 82 41 gives a single U+FFFD and then "A".
      out.append("\xEF\xBF\xBD");
    }
  }
  return out;
}

void append_utf8(std::string& out, char32_t code_point) {
  // Replaced before the length is chosen, so U+FFFD takes the three-byte branch.
  if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF) code_point = 0xFFFD;
  auto put = [&out](char32_t byte) { out.push_back(static_cast<char>(byte)); };
  if (code_point < 0x80) {
    put(code_point);
  } else if (code_point < 0x800) {
    put(0xC0 | (code_point >> 6));
    put(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    put(0xE0 | (code_point >> 12));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  } else {
    put(0xF0 | (code_point >> 18));
    put(0x80 | ((code_point >> 12) & 0x3F));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  }
}

}  // namespace pello::text
