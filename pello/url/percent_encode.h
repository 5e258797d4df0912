// Percent-encode sets as constexpr tables, percent-encoding and percent-decoding.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pello::url {

// A set of ASCII bytes to encode; bytes 0x80 and up are always encoded.
class EncodeSet {
 public:
  constexpr bool contains(unsigned char c) const { return c >= 0x80 || ((bits_[c >> 6] >> (c & 63)) & 1U) != 0; }
  constexpr EncodeSet with(std::string_view chars) const {
    EncodeSet s = *this;
    for (char ch : chars) {
      auto c = static_cast<unsigned char>(ch);
      s.bits_[c >> 6] |= std::uint64_t{1} << (c & 63);
    }
    return s;
  }
  static constexpr EncodeSet c0_control() {
    EncodeSet s;
    s.bits_[0] = 0xFFFFFFFFULL;                    // 0x00-0x1F
    s.bits_[1] = std::uint64_t{1} << (0x7F - 64);  // DEL
    return s;
  }

 private:
  std::array<std::uint64_t, 2> bits_{};
};

inline constexpr EncodeSet kC0ControlSet = EncodeSet::c0_control();
inline constexpr EncodeSet kFragmentSet = kC0ControlSet.with(" \"<>`");
inline constexpr EncodeSet kQuerySet = kC0ControlSet.with(" \"#<>");
inline constexpr EncodeSet kSpecialQuerySet = kQuerySet.with("'");
inline constexpr EncodeSet kPathSet = kQuerySet.with("?^`{}");
inline constexpr EncodeSet kUserinfoSet = kPathSet.with("/:;=@[\\]|");
inline constexpr EncodeSet kComponentSet = kUserinfoSet.with("$%&+,");
inline constexpr EncodeSet kFormUrlencodedSet = kComponentSet.with("!'()~");

// Appends input to out, each byte of the set written as "%XX" (uppercase hex). Input is UTF-8.
void utf8_percent_encode(std::string_view input, const EncodeSet& set, std::string& out);
std::string utf8_percent_encode(std::string_view input, const EncodeSet& set);

// Turns each "%XX" (two hex digits) into its byte; anything else is kept as it stands.
std::string percent_decode(std::string_view input);

}  // namespace pello::url
