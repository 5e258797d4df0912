/*
 * Turns the host text of a URL into its serialized form, an address or a name. parse_host picks
 * the branch: a leading '[' goes to parse_ipv6 and back out through serialize_ipv6, an opaque host
 * is checked and percent-encoded, and other input is handled as a domain. A domain is first
 * reduced to lowercase ASCII and then tested with ends_in_a_number, because only the converted
 * form shows whether parse_ipv4 must take it. Once that test is true, the host is a valid IPv4
 * address or an error, never a name.
 */
#include "pello/url/host.h"

#include <optional>
#include <vector>

#include "pello/text/ascii.h"
#include "pello/text/utf8.h"
#include "pello/url/idna.h"
#include "pello/url/percent_encode.h"

namespace pello::url {

namespace {

using text::hex_digit_value;
using text::is_ascii_digit;
using text::is_ascii_hex_digit;

// Splits on '.', keeping empty items ("strictly split").
std::vector<std::string_view> split_on_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = input.find('.', start);
    if (dot == std::string_view::npos) {
      // The text after the last dot is pushed even when empty, so the result has at least one item
      // and parse_ipv4 may call back() on it.
      parts.push_back(input.substr(start));
      return parts;
    }
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
}

// IPv4 number parser. Values above 2^32 are clamped to 2^32: they fail later all the same.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  unsigned radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  // A bare "0x" has no digits left after its prefix and counts as 0.
  if (input.empty()) return 0;
  constexpr std::uint64_t kTooBig = std::uint64_t{1} << 32;
  std::uint64_t value = 0;
  for (char c : input) {
    unsigned digit = 0;
    if (radix == 16) {
      if (!is_ascii_hex_digit(c)) return std::nullopt;
      digit = static_cast<unsigned>(hex_digit_value(c));
    } else {
      if (!is_ascii_digit(c)) return std::nullopt;
      digit = static_cast<unsigned>(c - '0');
      if (digit >= radix) return std::nullopt;
    }
    value = value * radix + digit;
    // With value at most 2^32, the next product stays well inside 64 bits, so a long run of digits
    // cannot wrap round to a small number that looks valid.
    if (value > kTooBig) value = kTooBig;
  }
  return value;
}

// The opaque-host parser: forbidden host code points fail, C0 controls and non-ASCII are encoded.
pello::Result<std::string> parse_opaque_host(std::string_view input) {
  // '%' is forbidden only in domains, so escapes already present in an opaque host pass this
  // check, as do bytes from 0x80 up.
  for (char c : input) {
    if (is_forbidden_host_code_point(c)) return pello::Err{std::string("forbidden host code point")};
  }
  return utf8_percent_encode(input, kC0ControlSet);
}

// Bits of one table entry. What is forbidden in a host is also forbidden in a domain, which adds
// the remaining C0 controls, '%' and DEL.
enum : std::uint8_t { kForbiddenHost = 1, kForbiddenDomain = 2 };

constexpr std::array<std::uint8_t, 256> make_host_table() {
  std::array<std::uint8_t, 256> table{};
  // The explicit length is needed because the list starts with NUL; without it the view would be
  // empty.
  for (char c : std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17)) {
    table[static_cast<unsigned char>(c)] = kForbiddenHost | kForbiddenDomain;
  }
  for (std::size_t c = 0; c <= 0x1F; ++c) table[c] |= kForbiddenDomain;
  table['%'] |= kForbiddenDomain;
  table[0x7F] |= kForbiddenDomain;
  return table;
}

constexpr std::array<std::uint8_t, 256> kHostTable = make_host_table();

}  // namespace

bool is_forbidden_host_code_point(char c) { return (kHostTable[static_cast<unsigned char>(c)] & kForbiddenHost) != 0; }

bool is_forbidden_domain_code_point(char c) {
  return (kHostTable[static_cast<unsigned char>(c)] & kForbiddenDomain) != 0;
}

pello::Result<std::string> domain_to_ascii(std::string_view domain, bool be_strict) {
  std::string result;
  if (be_strict) {
    auto strict = idna_to_ascii(domain, true);
    if (!strict) return strict;
    result = std::move(strict).value();
  } else if (pello::text::is_ascii(domain)) {
    // Plain ASCII is only lowercased, whatever ToASCII would say of it.
    result.assign(domain);
    for (char& c : result) c = text::ascii_to_lower(c);
  } else {
    auto lenient = idna_to_ascii(domain, false);
    if (!lenient) return lenient;
    result = std::move(lenient).value();
  }
  if (result.empty()) return pello::Err{std::string("empty host")};
  // Runs on the converted text, so it also sees what decoding produced: "a%2Fb" arrives from
  // parse_host as "a/b" and fails.
  for (char c : result) {
    if (is_forbidden_domain_code_point(c)) return pello::Err{std::string("forbidden domain code point")};
  }
  return result;
}

bool ends_in_a_number(std::string_view domain) {
  // The last label, ignoring one trailing dot.
  if (!domain.empty() && domain.back() == '.') domain.remove_suffix(1);
  std::size_t dot = domain.rfind('.');
  std::string_view last = dot == std::string_view::npos ? domain : domain.substr(dot + 1);
  if (last.empty()) return false;
  bool all_digits = true;
  for (char c : last) all_digits = all_digits && is_ascii_digit(c);
  // Digits alone are enough, even if the number is invalid: "09" is not octal, yet it must count
  // as numeric here so that parse_ipv4 rejects the host instead of letting it pass as a name.
  if (all_digits) return true;
  return parse_ipv4_number(last).has_value();
}

pello::Result<std::uint32_t> parse_ipv4(std::string_view input) {
  auto parts = split_on_dots(input);
  // One trailing dot is allowed. A lone empty part stays, so empty input fails below as not a
  // number.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return pello::Err{std::string("IPv4 address with more than four parts")};
  std::vector<std::uint64_t> numbers;
  numbers.reserve(parts.size());
  for (std::string_view part : parts) {
    auto n = parse_ipv4_number(part);
    if (!n) return pello::Err{std::string("IPv4 part is not a number")};
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return pello::Err{std::string("IPv4 part out of range")};
  }
  // The last part fills all the bytes that the others leave. With two parts the limit is 2^24, so
  // "127.1" becomes (127 << 24) + 1, or 127.0.0.1. With one part it is 2^32, which a clamped value
  // reaches and so fails.
  std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return pello::Err{std::string("IPv4 address out of range")};
  std::uint64_t ipv4 = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) ipv4 += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(ipv4);
}

// Fills address from the left and notes in compress the index just after a "::". Pieces read after
// that point are moved to the end once the text is used up.
pello::Result<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view input) {
  using Address = std::array<std::uint16_t, 8>;
  auto fail = [](const char* why) { return pello::Result<Address>(pello::Err{std::string(why)}); };
  Address address{};
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  const std::size_t n = input.size();
  // Gives -1 past the end, so the look-ahead below needs no bounds checks of its own.
  auto c_at = [&](std::size_t i) -> int { return i < n ? static_cast<unsigned char>(input[i]) : -1; };

  // A leading "::" compresses from the start.
  if (c_at(p) == ':') {
    if (c_at(p + 1) != ':') return fail("IPv6 address starts with a single ':'");
    p += 2;
    // The "::" takes up a piece itself, so it stands for at least one zero piece and counts
    // towards the limit of eight.
    compress = ++piece_index;
  }
  while (c_at(p) != -1) {
    // Also keeps the write of a hex piece below inside the array.
    if (piece_index == 8) return fail("IPv6 address with too many pieces");
    // "::" in the middle: remember where the zeros go.
    if (c_at(p) == ':') {
      if (compress) return fail("IPv6 address with two '::'");
      // The first ':' was consumed together with the piece before it, so this one completes the
      // "::".
      ++p;
      compress = ++piece_index;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && c_at(p) != -1 && is_ascii_hex_digit(static_cast<char>(c_at(p)))) {
      value = value * 0x10 + static_cast<unsigned>(hex_digit_value(static_cast<char>(c_at(p))));
      ++p;
      ++length;
    }
    // A dotted IPv4 tail fills the last two pieces.
    if (c_at(p) == '.') {
      if (length == 0) return fail("IPv4 part of IPv6 address is empty");
      // These digits were read as hex; step back to read them again as decimal.
      p -= length;
      // The tail needs two pieces, so it can start at index 6 at the latest.
      if (piece_index > 6) return fail("IPv4 part of IPv6 address comes too late");
      int numbers_seen = 0;
      while (c_at(p) != -1) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (c_at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return fail("bad code point in IPv4 part of IPv6 address");
          }
        }
        if (c_at(p) == -1 || !is_ascii_digit(static_cast<char>(c_at(p)))) {
          return fail("bad code point in IPv4 part of IPv6 address");
        }
        while (c_at(p) != -1 && is_ascii_digit(static_cast<char>(c_at(p)))) {
          int number = c_at(p) - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return fail("leading zero in IPv4 part of IPv6 address");
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return fail("IPv4 part of IPv6 address out of range");
          ++p;
        }
        // Two decimal parts share a piece: 192.168 gives 192 * 0x100 + 168 = 0xC0A8.
        address[piece_index] = static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return fail("IPv4 part of IPv6 address has too few parts");
      break;
    }
    if (c_at(p) == ':') {
      ++p;
      // "1:" fails here, while "1::" passes because another ':' follows.
      if (c_at(p) == -1) return fail("IPv6 address ends in ':'");
    } else if (c_at(p) != -1) {
      return fail("bad code point in IPv6 address");
    }
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  if (compress) {
    // For "1::2", address starts 1, 0, 2 with compress 2 and piece_index 3, so one swap moves the
    // 2 from index 2 to index 7 and leaves zeros between. Working from the back keeps the moved
    // pieces in order.
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return fail("IPv6 address with too few pieces");
  }
  return address;
}

std::string serialize_ipv4(std::uint32_t address) {
  std::string out;
  out.reserve(15);
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) out.push_back('.');
  }
  return out;
}

std::string serialize_ipv6(const std::array<std::uint16_t, 8>& address) {
  // The first longest run of two or more zero pieces is written as "::".
  std::optional<std::size_t> compress;
  std::size_t longest = 1;
  for (std::size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t start = i;
    while (i < 8 && address[i] == 0) ++i;
    // Starting longest at 1 with a strict test leaves out a lone zero and lets the earlier of
    // equal runs win: 1:0:0:2:0:0:3:4 is written "1::2:0:0:3:4".
    if (i - start > longest) {
      longest = i - start;
      compress = start;
    }
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(39);
  bool ignore0 = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore0 && address[i] == 0) continue;
    ignore0 = false;
    if (compress == i) {
      // The piece before has already written its ':', so one more completes the "::"; only at
      // index 0 are both missing.
      out += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    unsigned v = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      unsigned digit = (v >> shift) & 0xF;
      // Drops leading zeros but writes the last digit regardless, so a zero piece outside the
      // compressed run gives "0".
      if (digit != 0 || started || shift == 0) {
        out.push_back(kHex[digit]);
        started = true;
      }
    }
    if (i != 7) out.push_back(':');
  }
  return out;
}

pello::Result<std::string> parse_host(std::string_view input, bool is_opaque) {
  // Tested before is_opaque, so a bracketed address is parsed the same way for both kinds of host.
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return pello::Err{std::string("unclosed IPv6 address")};
    auto ipv6 = parse_ipv6(input.substr(1, input.size() - 2));
    if (!ipv6) return pello::Err{ipv6.error()};
    std::string out = "[";
    out += serialize_ipv6(*ipv6);
    out.push_back(']');
    return out;
  }
  if (is_opaque) return parse_opaque_host(input);
  if (input.empty()) return pello::Err{std::string("empty host")};

  // Plain ASCII with nothing to decode (or nothing allowed): the domain is the input lowercased.
  std::uint8_t high = 0;
  bool forbidden = false;
  for (char c : input) {
    // The OR of all bytes stays below 0x80 only if each byte does, which tests for ASCII without a
    // branch per byte.
    high |= static_cast<std::uint8_t>(c);
    forbidden |= is_forbidden_domain_code_point(c);
  }
  // '%' is forbidden in a domain, so escaped input never gets in here. Forbidden input goes the
  // long way, where escapes are decoded first and domain_to_ascii reports what is still not
  // allowed.
  if (high < 0x80 && !forbidden) {
    std::string ascii(input);
    for (char& c : ascii) c = text::ascii_to_lower(c);
    if (!ends_in_a_number(ascii)) return ascii;
    auto ipv4 = parse_ipv4(ascii);
    if (!ipv4) return pello::Err{ipv4.error()};
    return serialize_ipv4(*ipv4);
  }

  std::string domain;
  if (input.find('%') == std::string_view::npos) {
    domain = pello::text::is_valid_utf8(input) ? std::string(input) : pello::text::to_valid_utf8(input);
  } else {
    std::string decoded = percent_decode(input);
    // Decoding can yield arbitrary bytes, so the check for well-formed UTF-8 comes after it;
    // ill-formed sequences become U+FFFD.
    domain = pello::text::is_valid_utf8(decoded) ? std::move(decoded) : pello::text::to_valid_utf8(decoded);
  }
  auto ascii = domain_to_ascii(domain, false);
  if (!ascii) return ascii;
  // The number may appear only after decoding: "%31" becomes "1" and is returned as 0.0.0.1.
  if (ends_in_a_number(*ascii)) {
    auto ipv4 = parse_ipv4(*ascii);
    if (!ipv4) return pello::Err{ipv4.error()};
    return serialize_ipv4(*ipv4);
  }
  return ascii;
}

}  // namespace pello::url
