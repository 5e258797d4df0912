// URL records, the basic URL parser and the URL serializer of the URL Standard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pello/common/result.h"
#include "pello/url/state.h"

namespace pello::url {

enum class ParseError { Failure };

// A parsed URL. Every field holds its serialized, already percent-encoded form.
struct Url {
  std::string scheme;
  std::string username;
  std::string password;
  std::optional<std::string> host;  // serialized host ("[::1]" for IPv6); nullopt is the null host
  std::optional<std::uint16_t> port;
  bool opaque_path = false;
  // The serialized path: "/" before each segment ("/a/b"; "/" is one empty segment, "" none),
  // or the opaque path itself. Segments never hold a "/", so the text says where they are.
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  // The URL serializer; exclude_fragment drops "#..." .
  std::string href(bool exclude_fragment = false) const;
  // The URL path serializer: the opaque path itself, else "/" before each segment.
  std::string serialize_path() const { return path; }
  // The first segment ("" when there is none); the opaque path when opaque.
  std::string_view first_path_segment() const;
  void append_path_segment(std::string_view segment);

  bool has_opaque_path() const { return opaque_path; }
  bool is_special() const;
  bool includes_credentials() const { return !username.empty() || !password.empty(); }
  // Null host, empty host or file scheme: such a URL cannot hold a username, password or port.
  bool cannot_have_username_password_port() const;

  // URL path shortening: drops the last segment, except a lone Windows drive letter of a file URL.
  void shorten_path();

  friend bool operator==(const Url&, const Url&) = default;
};

// Parses input as an absolute URL, or relative to base when given.
[[nodiscard]] pello::Result<Url, ParseError> parse(std::string_view input, const Url* base = nullptr);

// The basic URL parser run with a state override: modifies url in place, as the URL API setters
// do. Returns false on failure; url may then already hold the parts parsed before it (a host
// setter value "h:x" sets the host, then fails on the port).
[[nodiscard]] bool parse_with_override(std::string_view input, Url& url, State state_override);

// "ftp", "file", "http", "https", "ws" and "wss" (input compared as is, so lowercase only).
bool is_special_scheme(std::string_view scheme);
std::optional<std::uint16_t> default_port(std::string_view scheme);

// ASCII serialization of the URL's origin; "null" for an opaque origin.
std::string origin(const Url& url);

}  // namespace pello::url
