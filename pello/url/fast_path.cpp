#include "pello/url/fast_path.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pello/text/ascii.h"
#include "pello/url/host.h"
#include "pello/url/percent_encode.h"

namespace pello::url {

namespace {

// Which part of an address a byte may stand in as it is.
enum : std::uint8_t { kHostByte = 1, kPathByte = 2, kQueryByte = 4, kFragmentByte = 8 };

constexpr std::array<std::uint8_t, 256> make_byte_classes() {
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    const auto c = static_cast<unsigned char>(i);
    const auto ch = static_cast<char>(c);
    std::uint8_t bits = 0;
    if (text::is_ascii_alnum(ch) || ch == '-' || ch == '.' || ch == '_') bits |= kHostByte;
    if (!kPathSet.contains(c) && ch != '/' && ch != '\\') bits |= kPathByte;
    if (!kSpecialQuerySet.contains(c)) bits |= kQueryByte;
    if (!kFragmentSet.contains(c)) bits |= kFragmentByte;
    table[c] = bits;
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kByteClasses = make_byte_classes();

bool has_class(char c, std::uint8_t bits) { return (kByteClasses[static_cast<unsigned char>(c)] & bits) != 0; }

// The special schemes with a host, lowercased; "file" has host rules of its own.
std::string_view special_scheme(std::string_view text) {
  if (text.size() < 2 || text.size() > 5) return {};
  std::array<char, 5> lower{};
  for (std::size_t i = 0; i < text.size(); ++i) lower[i] = text::ascii_to_lower(text[i]);
  const std::string_view s(lower.data(), text.size());
  for (std::string_view known : {"https", "http", "wss", "ws", "ftp"}) {
    if (s == known) return known;
  }
  return {};
}

// Lowercases ASCII text eight bytes at a time: per byte, c + (0x80 - 'A') has its top bit set
// from 'A' up and c + (0x7F - 'Z') from past 'Z'; bytes below 0x80 cannot carry into the next.
void lowercase_ascii(std::string& s) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, s.data() + i, 8);
    const std::uint64_t from_a = word + kOnes * (0x80 - 'A');
    const std::uint64_t past_z = word + kOnes * (0x7F - 'Z');
    word |= ((from_a & ~past_z) & (kOnes * 0x80)) >> 2;
    std::memcpy(s.data() + i, &word, 8);
  }
  for (; i < s.size(); ++i) s[i] = text::ascii_to_lower(s[i]);
}

// "." and ".." in any spelling ("%2e", ".%2E", ...) are short; the state machine resolves them.
bool may_be_dot_segment(std::string_view segment) {
  if (segment.size() > 6) return false;
  if (segment == "." || segment == "..") return true;
  for (std::size_t i = 0; i + 2 < segment.size(); ++i) {
    if (segment[i] == '%' && segment[i + 1] == '2' && text::ascii_to_lower(segment[i + 2]) == 'e') return true;
  }
  return false;
}

}  // namespace

bool parse_common_address(std::string_view in, Url& url) {
  const char* const begin = in.data();
  const char* const end = begin + in.size();
  const char* p = begin;
  // Moves p past the bytes of a class; most addresses are plain ASCII words.
  auto skip = [&](std::uint8_t bits) {
    while (end - p >= 4 && has_class(p[0], bits) && has_class(p[1], bits) && has_class(p[2], bits) &&
           has_class(p[3], bits)) {
      p += 4;
    }
    while (p != end && has_class(*p, bits)) ++p;
  };
  auto at = [&](char c) { return p != end && *p == c; };
  auto offset = [&](const char* q) { return static_cast<std::size_t>(q - begin); };

  // scheme "://"
  while (p != end && text::is_ascii_alpha(*p)) ++p;
  const std::string_view scheme = special_scheme(in.substr(0, offset(p)));
  if (scheme.empty() || end - p < 3 || p[0] != ':' || p[1] != '/' || p[2] != '/') return false;
  p += 3;

  // host, lowercased later; empty, IPv4-looking and anything needing IDNA goes the long way.
  const char* const host_start = p;
  skip(kHostByte);
  const std::string_view host(host_start, offset(p) - offset(host_start));
  if (host.empty()) return false;
  // A host that ends in a number (in its last label) is an IPv4 address or fails; such a
  // label starts with a digit.
  std::string_view last_label = host.back() == '.' ? host.substr(0, host.size() - 1) : host;
  last_label.remove_prefix(last_label.rfind('.') + 1);  // npos + 1 == 0
  if (!last_label.empty() && text::is_ascii_digit(last_label.front()) && ends_in_a_number(host)) return false;

  // ":" port
  std::optional<std::uint16_t> port;
  if (at(':')) {
    ++p;
    std::uint32_t value = 0;
    const char* const digits = p;
    while (p != end && text::is_ascii_digit(*p)) {
      value = value * 10 + static_cast<std::uint32_t>(*p - '0');
      if (value > 65535) return false;
      ++p;
    }
    if (p != digits && default_port(scheme) != value) port = static_cast<std::uint16_t>(value);
  }
  if (p != end && *p != '/' && *p != '?' && *p != '#') return false;

  // path: "/" segments, kept as they stand; an address without one gets the empty segment.
  const char* const path_start = p;
  while (at('/')) {
    const char* const segment = ++p;
    skip(kPathByte);
    if (p != end && *p != '/' && *p != '?' && *p != '#') return false;
    if (may_be_dot_segment(std::string_view(segment, static_cast<std::size_t>(p - segment)))) return false;
  }
  const char* const path_end = p;

  // "?" query up to "#"
  const char* query_start = nullptr;
  const char* query_end = nullptr;
  if (at('?')) {
    query_start = ++p;
    skip(kQueryByte);
    if (p != end && *p != '#') return false;
    query_end = p;
  }

  // "#" fragment to the end
  const char* fragment_start = nullptr;
  if (at('#')) {
    fragment_start = ++p;
    skip(kFragmentByte);
    if (p != end) return false;
  }

  url.scheme.assign(scheme);
  lowercase_ascii(url.host.emplace(host));
  url.port = port;
  if (path_start == path_end) {
    url.path = "/";
  } else {
    url.path.assign(path_start, path_end);
  }
  if (query_start != nullptr) url.query.emplace(query_start, query_end);
  if (fragment_start != nullptr) url.fragment.emplace(fragment_start, end);
  return true;
}

}  // namespace pello::url
