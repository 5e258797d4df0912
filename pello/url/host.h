// The host parser: domains through UTS #46, IPv4, IPv6 and opaque hosts, and their serializers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pello/common/result.h"

namespace pello::url {

// Parses input (still percent-encoded, as it stands in the URL) into a serialized host:
// a lowercase ASCII domain, a dotted IPv4 address, "[...]" for IPv6, or an opaque host
// when is_opaque (the URL's scheme is not special). Fails with a short reason.
[[nodiscard]] pello::Result<std::string> parse_host(std::string_view input, bool is_opaque);

// Domain to ASCII: UTS #46 processing (non-transitional, CheckBidi, CheckJoiners, no STD3 rules),
// then the forbidden domain code point check. be_strict adds the DNS length limits.
[[nodiscard]] pello::Result<std::string> domain_to_ascii(std::string_view domain, bool be_strict);

// IPv4 and IPv6 parsers and serializers, usable on their own.
[[nodiscard]] pello::Result<std::uint32_t> parse_ipv4(std::string_view input);
[[nodiscard]] pello::Result<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view input);
std::string serialize_ipv4(std::uint32_t address);
// Without brackets: "::1"; the longest run of zero pieces (two or more) is compressed.
std::string serialize_ipv6(const std::array<std::uint16_t, 8>& address);

// True when the last label of a domain looks like a number, which makes the host an IPv4 address.
bool ends_in_a_number(std::string_view domain);

bool is_forbidden_host_code_point(char c);
bool is_forbidden_domain_code_point(char c);

}  // namespace pello::url
