#include "src/update/chunk_base64.h"

#include <array>
#include <cstdint>

namespace quvel {
namespace {

constexpr std::uint8_t kSkip = 0xFE;
constexpr std::uint8_t kStop = 0xFD;
constexpr std::uint8_t kBad = 0xFF;

constexpr std::array<std::uint8_t, 256> make_table() {
  std::array<std::uint8_t, 256> table{};
  table.fill(kBad);
  for (std::size_t i = 0; i < 26; ++i) {
    table['A' + i] = static_cast<std::uint8_t>(i);
    table['a' + i] = static_cast<std::uint8_t>(26 + i);
  }
  for (std::size_t i = 0; i < 10; ++i) table['0' + i] = static_cast<std::uint8_t>(52 + i);
  table['+'] = 62;
  table['/'] = 63;
  for (char c : {'\t', '\n', '\r', ' '}) table[static_cast<unsigned char>(c)] = kSkip;
  table['='] = kStop;
  return table;
}

constexpr auto kTable = make_table();

}  // namespace

std::optional<std::string> decode_update_base64(std::string_view data) {
  std::string out(data.size() / 4 * 3 + 3, '\0');
  std::size_t size = 0;
  std::uint16_t buffer = 0;
  unsigned pending = 0;
  const auto* at = reinterpret_cast<const unsigned char*>(data.data());
  const auto* end = at + data.size();
  while (at < end) {
    // Whole groups of four symbols, the common case, three bytes at a time. The special values
    // all have the top bit set, so one test tells that all four are symbols.
    if (pending == 0 && end - at >= 4) {
      std::uint8_t a = kTable[at[0]], b = kTable[at[1]], c = kTable[at[2]], d = kTable[at[3]];
      if ((a | b | c | d) < 64) {
        std::uint32_t group = (std::uint32_t{a} << 18) | (std::uint32_t{b} << 12) | (std::uint32_t{c} << 6) | d;
        out[size++] = static_cast<char>(group >> 16);
        out[size++] = static_cast<char>(group >> 8);
        out[size++] = static_cast<char>(group);
        buffer = static_cast<std::uint16_t>(group);
        at += 4;
        continue;
      }
    }
    std::uint8_t value = kTable[*at++];
    if (value < 64) {
      buffer = static_cast<std::uint16_t>((buffer << 6) | value);
      if (pending < 2) {
        pending += 6;
      } else {
        pending -= 2;
        out[size++] = static_cast<char>(buffer >> pending);
      }
    } else if (value == kStop) {
      break;
    } else if (value == kBad) {
      return std::nullopt;
    }
  }
  out.resize(size);
  return out;
}

}  // namespace quvel
