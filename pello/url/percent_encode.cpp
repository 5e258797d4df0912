/*
 * Percent-encodes the bytes that a given set contains, and decodes such text again. Both
 * directions work on bytes in a single pass and keep no state.
 */
#include "pello/url/percent_encode.h"

#include "pello/text/ascii.h"

namespace pello::url {

namespace {

constexpr char kHexUpper[] = "0123456789ABCDEF";

}  // namespace

void utf8_percent_encode(std::string_view input, const EncodeSet& set, std::string& out) {
  // Copy runs of bytes outside the set in one go; most input has none to encode.
  std::size_t run = 0;
  for (std::size_t i = 0; i < input.size(); ++i) {
    auto c = static_cast<unsigned char>(input[i]);
    if (!set.contains(c)) continue;
    // run is the first byte not yet copied: with kQuerySet, "a b" appends "a", then "%20", and the
    // tail "b" after the loop.
    out.append(input.data() + run, i - run);
    out.push_back('%');
    out.push_back(kHexUpper[c >> 4]);
    out.push_back(kHexUpper[c & 15]);
    run = i + 1;
  }
  out.append(input.data() + run, input.size() - run);
}

std::string utf8_percent_encode(std::string_view input, const EncodeSet& set) {
  std::string out;
  out.reserve(input.size());
  utf8_percent_encode(input, set, out);
  return out;
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '%' && i + 2 < input.size()) {
      int hi = text::hex_digit_value(input[i + 1]);
      int lo = text::hex_digit_value(input[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        // Skips the two digits. Decoded output is not scanned again, so "%2541" gives "%41".
        i += 2;
        continue;
      }
    }
    out.push_back(input[i]);
  }
  return out;
}

}  // namespace pello::url
