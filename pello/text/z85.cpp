/*
 * Converts between binary data and Z85 text, one group at a time: four bytes form a big-endian
 * 32-bit number that is written as five base-85 digits, most significant first. Both directions
 * use the same alphabet, the decoder through a reverse table built from it at compile time.
 */
#include "pello/text/z85.h"

#include <array>
#include <cstdint>

namespace pello::text {

namespace {

constexpr std::string_view kAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(kAlphabet.size() == 85);

// Character -> digit value, or -1 for characters outside the alphabet.
constexpr std::array<int8_t, 256> make_digit_table() {
  std::array<int8_t, 256> table{};
  // Zero is the value of the digit '0', so unused entries need -1 to be told apart.
  for (auto& entry : table) entry = -1;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  }
  return table;
}
constexpr auto kDigits = make_digit_table();

}  // namespace

pello::Result<std::string> z85_encode(std::string_view bytes) {
  if (bytes.size() % 4 != 0) return pello::Err{std::string("length is not a multiple of 4")};
  std::string out;
  out.reserve(bytes.size() / 4 * 5);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    uint32_t value = 0;
    for (std::size_t j = 0; j < 4; ++j) value = (value << 8) | static_cast<unsigned char>(bytes[i + j]);
    char group[5];
    // Remainders come out lowest digit first, hence the backward fill: 00 00 00 56 is 86 = 1 * 85
    // + 1, giving "00011".
    for (int j = 4; j >= 0; --j) {
      group[j] = kAlphabet[value % 85];
      value /= 85;
    }
    out.append(group, 5);
  }
  return out;
}

pello::Result<std::string> z85_decode(std::string_view text) {
  if (text.size() % 5 != 0) return pello::Err{std::string("length is not a multiple of 5")};
  std::string out;
  out.reserve(text.size() / 5 * 4);
  for (std::size_t i = 0; i < text.size(); i += 5) {
    uint64_t value = 0;
    for (std::size_t j = 0; j < 5; ++j) {
      const int digit = kDigits[static_cast<unsigned char>(text[i + j])];
      if (digit < 0) return pello::Err{std::string("character outside the Z85 alphabet")};
      value = value * 85 + static_cast<uint64_t>(digit);
    }
    // Five digits reach 85^5 - 1 = 4437053124, more than 32 bits hold, which is why value is 64
    // bits wide.
    if (value > UINT32_MAX) return pello::Err{std::string("group value exceeds 32 bits")};
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
  return out;
}

}  // namespace pello::text
