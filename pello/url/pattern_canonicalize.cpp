#include "pello/url/pattern_canonicalize.h"

#include "pello/text/ascii.h"
#include "pello/url/percent_encode.h"
#include "pello/url/url.h"

namespace pello::url {
namespace {

Result<std::string> failure(std::string_view what) { return Err{std::string("invalid ") + std::string(what)}; }

// A special URL to parse pieces into, so that hosts, paths and queries get the rules of the
// common web addresses.
Url dummy_url() {
  Url url;
  url.scheme = "https";
  url.host = "dummy.invalid";
  url.path = "/";
  return url;
}

}  // namespace

Result<std::string> canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  std::string input(value);
  input += "://dummy.test";
  auto parsed = parse(input);
  if (!parsed) return failure("protocol");
  return parsed->scheme;
}

Result<std::string> canonicalize_username(std::string_view value) { return utf8_percent_encode(value, kUserinfoSet); }

Result<std::string> canonicalize_password(std::string_view value) { return utf8_percent_encode(value, kUserinfoSet); }

Result<std::string> canonicalize_hostname(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  if (!parse_with_override(value, url, State::Hostname)) return failure("hostname");
  return url.host.value_or(std::string());
}

Result<std::string> canonicalize_ipv6_hostname(std::string_view value) {
  std::string result;
  result.reserve(value.size());
  for (char c : value) {
    if (!text::is_ascii_hex_digit(c) && c != '[' && c != ']' && c != ':') return failure("IPv6 hostname");
    result.push_back(text::ascii_to_lower(c));
  }
  return result;
}

Result<std::string> canonicalize_port(std::string_view value, std::optional<std::string_view> protocol) {
  if (value.empty()) return std::string();
  // Without a protocol no port is anyone's default, so none is dropped.
  Url url = dummy_url();
  url.scheme = protocol ? std::string(*protocol) : std::string();
  if (!parse_with_override(value, url, State::Port)) return failure("port");
  return url.port ? std::to_string(*url.port) : std::string();
}

Result<std::string> canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  // The parser would put a "/" before a piece that lacks one, and read a leading "." with it
  // as a dot segment; a "/-" in front keeps both from happening and is cut off afterwards.
  const bool leading_slash = value.front() == '/';
  std::string input = leading_slash ? std::string() : std::string("/-");
  input += value;
  Url url = dummy_url();
  url.path.clear();
  if (!parse_with_override(input, url, State::PathStart)) return failure("pathname");
  std::string result = url.serialize_path();
  if (!leading_slash) result = result.size() >= 2 ? result.substr(2) : std::string();
  return result;
}

Result<std::string> canonicalize_opaque_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  Url url;
  url.opaque_path = true;
  url.path.clear();
  if (!parse_with_override(value, url, State::OpaquePath)) return failure("pathname");
  return url.serialize_path();
}

Result<std::string> canonicalize_search(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  url.query = "";
  if (!parse_with_override(value, url, State::Query)) return failure("search");
  return url.query.value_or(std::string());
}

Result<std::string> canonicalize_hash(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  url.fragment = "";
  if (!parse_with_override(value, url, State::Fragment)) return failure("hash");
  return url.fragment.value_or(std::string());
}

}  // namespace pello::url
