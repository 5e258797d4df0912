// The remote origins of the access rules: a constructor string of scheme and host (and maybe
// more) whose open search, hash and path are widened to "*" before it is compiled.
#pragma once

#include <string_view>

#include "pello/common/result.h"
#include "pello/url/url_pattern.h"

namespace pello::url {

// "https://app.example.com" fits every https address on that host and its default port, with
// any path, query and fragment; "https://*.example.com" every host below example.com (not
// example.com itself).
Result<UrlPattern> parse_remote_url_pattern(std::string_view source);

// The address fits when every component of it matches; an address that does not parse fits
// nothing. An error says the match could not be worked out (see UrlPattern::test).
inline Result<bool, MatchError> test_url_pattern(const UrlPattern& pattern, std::string_view address) {
  return pattern.test(address);
}
inline Result<bool, MatchError> test_url_pattern(const UrlPattern& pattern, const Url& address) {
  return pattern.test(address);
}

}  // namespace pello::url
