// The installer chunk decoder against a plain reading of its rule: skip layout bytes, stop at the
// first "=", refuse any other byte outside the alphabet, six bits per symbol, leftover bits dropped.
#include <optional>
#include <string>

#include "fuzz_input.h"
#include "src/update/chunk_base64.h"

using namespace quvel::fuzz;

namespace {

int symbol_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::optional<std::string> reference(std::string_view data) {
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (char c : data) {
    if (c == '=') break;
    if (c == '\t' || c == '\n' || c == '\r' || c == ' ') continue;
    const int v = symbol_value(c);
    if (v < 0) return std::nullopt;
    bits = ((bits << 6) | static_cast<unsigned>(v)) & 0xFFFFFFU;
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xFFU));
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = as_text(data, size);
  const auto decoded = quvel::decode_update_base64(text);
  const auto expected = reference(text);
  check(decoded.has_value() == expected.has_value(), "the decoder's verdict");
  if (decoded) check(*decoded == *expected, "the decoded bytes");
  return 0;
}
