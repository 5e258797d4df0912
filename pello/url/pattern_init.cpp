/*
 * Merges a dictionary of URL components with its base address and brings the given components into
 * their final form. The result is built in layers: the defaults first, then what the base address
 * supplies, then the values given in init, which overwrite both. The kind decides whether base
 * parts are escaped and whether given values pass through a canonicalizer. The first failure
 * returns its error at once, so a caller never sees a half-filled result.
 */
#include "pello/url/pattern_init.h"

#include "pello/url/pattern_canonicalize.h"
#include "pello/url/pattern_text.h"
#include "pello/url/url.h"

namespace pello::url {
namespace {

// Text from the base address is literal, so for a pattern it is escaped; otherwise a character
// with a meaning in pattern syntax would be read as syntax.
std::string process_base_url_string(std::string_view input, InitKind kind) {
  if (kind != InitKind::Pattern) return std::string(input);
  return escape_pattern_string(input);
}

// In a pattern the leading slash may also be escaped or open a group, so "\/a" and "{/a}?" count
// as absolute, while in an address both are relative.
bool is_absolute_pathname(std::string_view input, InitKind kind) {
  if (input.empty()) return false;
  if (input[0] == '/') return true;
  if (kind == InitKind::Url) return false;
  if (input.size() < 2) return false;
  return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

using Canonicalizer = Result<std::string> (*)(std::string_view);

// Pattern texts stay as written; address parts go through the canonicalizer.
Result<std::string> process(std::string_view value, InitKind kind, Canonicalizer canonicalize) {
  if (kind == InitKind::Pattern) return std::string(value);
  return canonicalize(value);
}

std::string_view strip_prefix(std::string_view value, char c) {
  if (!value.empty() && value.front() == c) value.remove_prefix(1);
  return value;
}

}  // namespace

Result<UrlPatternInit> process_url_pattern_init(const UrlPatternInit& init, InitKind kind,
                                                const UrlPatternInit& defaults) {
  UrlPatternInit result = defaults;
  result.base_url.reset();

  std::optional<Url> base;
  if (init.base_url) {
    auto parsed = parse(*init.base_url);
    if (!parsed) return Err{std::string("invalid base URL")};
    base = std::move(parsed).value();
    // A component given in init, or a more specific one, keeps the base's from being used.
    const bool has_protocol = init.protocol.has_value();
    // Each flag includes the one before it. With just a pathname given, has_path, has_search and
    // has_hash are true: protocol, hostname and port come from the base, search and hash do not.
    const bool has_host = has_protocol || init.hostname.has_value();
    const bool has_port = has_host || init.port.has_value();
    const bool has_path = has_port || init.pathname.has_value();
    const bool has_search = has_path || init.search.has_value();
    const bool has_hash = has_search || init.hash.has_value();
    if (!has_protocol) result.protocol = process_base_url_string(base->scheme, kind);
    // Credentials are taken over for addresses, not for patterns. A username given in init shuts
    // out the base's password too.
    if (kind != InitKind::Pattern && !has_port && !init.username) {
      result.username = process_base_url_string(base->username, kind);
    }
    if (kind != InitKind::Pattern && !has_port && !init.username && !init.password) {
      result.password = process_base_url_string(base->password, kind);
    }
    if (!has_host) result.hostname = process_base_url_string(base->host.value_or(""), kind);
    // A base without a port sets empty text here instead of leaving the component as the defaults
    // had it.
    if (!has_port) result.port = base->port ? std::to_string(*base->port) : std::string();
    if (!has_path) result.pathname = process_base_url_string(base->serialize_path(), kind);
    if (!has_search) result.search = process_base_url_string(base->query.value_or(""), kind);
    if (!has_hash) result.hash = process_base_url_string(base->fragment.value_or(""), kind);
  }

  if (init.protocol) {
    std::string_view stripped = *init.protocol;
    if (!stripped.empty() && stripped.back() == ':') stripped.remove_suffix(1);
    auto value = process(stripped, kind, canonicalize_protocol);
    if (!value) return Err{value.take_error()};
    result.protocol = std::move(value).value();
  }
  if (init.username) {
    auto value = process(*init.username, kind, canonicalize_username);
    if (!value) return Err{value.take_error()};
    result.username = std::move(value).value();
  }
  if (init.password) {
    auto value = process(*init.password, kind, canonicalize_password);
    if (!value) return Err{value.take_error()};
    result.password = std::move(value).value();
  }
  if (init.hostname) {
    auto value = process(*init.hostname, kind, canonicalize_hostname);
    if (!value) return Err{value.take_error()};
    result.hostname = std::move(value).value();
  }
  if (init.port) {
    if (kind == InitKind::Pattern) {
      result.port = *init.port;
    } else {
      // The port is canonicalized with the protocol that the base or init settled above, so this
      // block has to stay after the protocol's.
      auto value = canonicalize_port(*init.port, result.protocol.value_or(""));
      if (!value) return Err{value.take_error()};
      result.port = std::move(value).value();
    }
  }
  if (init.pathname) {
    std::string pathname = *init.pathname;
    // A relative path continues the base's directory.
    if (base && !base->has_opaque_path() && !is_absolute_pathname(pathname, kind)) {
      const std::string base_path = process_base_url_string(base->serialize_path(), kind);
      // With base path "/a/b/c" and pathname "d" the last slash is at index 4, so five characters
      // are kept and the result is "/a/b/d". An empty pathname is relative too and gives "/a/b/".
      const std::size_t slash = base_path.rfind('/');
      if (slash != std::string::npos) pathname = base_path.substr(0, slash + 1) + pathname;
    }
    if (kind == InitKind::Pattern) {
      result.pathname = std::move(pathname);
    } else {
      // Like the port, this reads the settled protocol. With none, the path is treated as one of a
      // special scheme.
      const std::string protocol = result.protocol.value_or("");
      auto value = protocol.empty() || is_special_scheme(protocol) ? canonicalize_pathname(pathname)
                                                                   : canonicalize_opaque_pathname(pathname);
      if (!value) return Err{value.take_error()};
      result.pathname = std::move(value).value();
    }
  }
  if (init.search) {
    auto value = process(strip_prefix(*init.search, '?'), kind, canonicalize_search);
    if (!value) return Err{value.take_error()};
    result.search = std::move(value).value();
  }
  if (init.hash) {
    auto value = process(strip_prefix(*init.hash, '#'), kind, canonicalize_hash);
    if (!value) return Err{value.take_error()};
    result.hash = std::move(value).value();
  }
  return result;
}

}  // namespace pello::url
