// A URL pattern: one compiled pattern per URL component, built from a constructor string
// ("https://*.example.com/:path*") or from a dictionary of components, and matched against
// addresses component by component.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "pello/common/result.h"
#include "pello/url/match_result.h"
#include "pello/url/pattern_init.h"

namespace pello::url {

struct Url;
class CompiledRegex;
class PartMatcher;

struct UrlPatternOptions {
  bool ignore_case = false;
};

// One component's match: the text matched and its groups in pattern order. A group that took
// no part in the match (an optional one) has no value.
struct UrlPatternComponentResult {
  std::string input;
  std::vector<std::pair<std::string, std::optional<std::string>>> groups;
};

struct UrlPatternResult {
  UrlPatternComponentResult protocol;
  UrlPatternComponentResult username;
  UrlPatternComponentResult password;
  UrlPatternComponentResult hostname;
  UrlPatternComponentResult port;
  UrlPatternComponentResult pathname;
  UrlPatternComponentResult search;
  UrlPatternComponentResult hash;
};

// Made by create(); a default-made pattern matches nothing.
class UrlPattern {
 public:
  // One component: its normalized pattern text, how it is matched and its group names.
  struct Component {
    std::string pattern;
    std::shared_ptr<const PartMatcher> matcher;  // without regexp groups: linear time
    std::shared_ptr<const CompiledRegex> regex;  // with regexp groups: the regular expression engine
    std::vector<std::string> names;
    // Per group: a bare optional group ("(x)?") that matched only the empty text took no part
    // in the match, as JavaScript sees it.
    std::vector<bool> empty_means_absent;
    bool has_regexp_groups = false;
  };

  // From a constructor string, relative to `base` when given. Without a base the string must
  // name a protocol. Fails on malformed patterns and on texts a component cannot hold.
  static Result<UrlPattern> create(std::string_view input, std::optional<std::string_view> base = std::nullopt,
                                   UrlPatternOptions options = {});
  // From components; those left out match anything.
  static Result<UrlPattern> create(const UrlPatternInit& init, UrlPatternOptions options = {});

  // Whether an address (parsed against `base` when given) fits every component. An address
  // that does not parse fits nothing. A component that could not be worked out (a regexp
  // group ran out of its step budget) gives an error, unless another one does not fit.
  // Like every Result this one converts to bool by ok(), not by the verdict: read value().
  Result<bool, MatchError> test(std::string_view input, std::optional<std::string_view> base = std::nullopt) const;
  Result<bool, MatchError> test(const Url& url) const;
  Result<bool, MatchError> test(const UrlPatternInit& input) const;

  // The match with its groups; no value when the address does not fit. Errors as for test().
  Result<std::optional<UrlPatternResult>, MatchError> exec(std::string_view input,
                                                           std::optional<std::string_view> base = std::nullopt) const;
  Result<std::optional<UrlPatternResult>, MatchError> exec(const Url& url) const;
  Result<std::optional<UrlPatternResult>, MatchError> exec(const UrlPatternInit& input) const;

  const std::string& protocol() const { return protocol_.pattern; }
  const std::string& username() const { return username_.pattern; }
  const std::string& password() const { return password_.pattern; }
  const std::string& hostname() const { return hostname_.pattern; }
  const std::string& port() const { return port_.pattern; }
  const std::string& pathname() const { return pathname_.pattern; }
  const std::string& search() const { return search_.pattern; }
  const std::string& hash() const { return hash_.pattern; }
  bool has_regexp_groups() const;

  // The eight texts that a match compares, one per component.
  struct Inputs;

 private:
  // Without groups only the verdict is worked out; the result then holds no texts.
  Result<std::optional<UrlPatternResult>, MatchError> match(const Inputs& inputs, bool with_groups) const;

  Component protocol_;
  Component username_;
  Component password_;
  Component hostname_;
  Component port_;
  Component pathname_;
  Component search_;
  Component hash_;
};

}  // namespace pello::url
