/*
 * Compiles the pattern text of one URL component and matches inputs against the outcome. One
 * parsed part list feeds the group names, the normalized text and the matching engine, so they
 * agree on which groups exist and in what order. Compiling sets either matcher or regex, and both
 * match functions hand the input to whichever is set. Failures to compile are texts, while
 * failures to match are a MatchError passed on to the caller.
 */
#include "pello/url/pattern_component.h"

#include <array>

#include "pello/url/pattern_generate.h"
#include "pello/url/pattern_matcher.h"
#include "pello/url/pattern_regex.h"

namespace pello::url {

Result<UrlPattern::Component> compile_component(std::string_view input, const EncodingCallback& encode,
                                                const PatternOptions& options) {
  Result<std::vector<Part>> parts = parse_pattern_string(input, options, encode);
  if (!parts) return Err{parts.take_error()};
  // Needed with either engine: the group names come from it even when its expression goes unused.
  RegexSource source = generate_regular_expression(*parts, options);

  UrlPattern::Component component;
  for (const Part& part : *parts) {
    if (part.type == PartType::Regexp) component.has_regexp_groups = true;
    if (part.type != PartType::FixedText) {
      // One entry for each group, at the same index as its name. An Optional part without prefix
      // or suffix gives true; with prefix "/" it gives false.
      component.empty_means_absent.push_back(part.modifier == PartModifier::Optional && part.prefix.empty() &&
                                             part.suffix.empty());
    }
  }
  // Only a user's own expressions need the regular expression engine; the rest is matched
  // without backtracking.
  if (component.has_regexp_groups) {
    Result<std::shared_ptr<const CompiledRegex>> regex = regex_compile(source.expression, options.ignore_case);
    if (!regex) return Err{regex.take_error()};
    component.regex = std::move(regex).value();
  } else {
    component.matcher = compile_part_matcher(*parts, options);
  }
  component.pattern = generate_pattern_string(*parts, options);
  component.names = std::move(source.names);
  return component;
}

Result<bool, MatchError> component_match(const UrlPattern::Component& component, std::string_view input) {
  if (component.matcher) return part_match(*component.matcher, input);
  if (component.regex) return regex_match(*component.regex, input);
  return false;
}

Result<std::optional<GroupTexts>, MatchError> component_match_groups(const UrlPattern::Component& component,
                                                                     std::string_view input) {
  if (component.matcher) return part_match_groups(*component.matcher, input);
  if (component.regex) return regex_match_groups(*component.regex, input);
  return std::optional<GroupTexts>();
}

Result<bool, MatchError> protocol_component_matches_special_scheme(const UrlPattern::Component& protocol) {
  static constexpr std::array<std::string_view, 6> kSpecial = {"ftp", "file", "http", "https", "ws", "wss"};
  // One scheme that matches settles it, even when another could not be worked out.
  std::optional<MatchError> error;
  for (std::string_view scheme : kSpecial) {
    Result<bool, MatchError> matched = component_match(protocol, scheme);
    if (!matched.ok()) {
      // Held back while later schemes are tried; if several fail and none matches, the last error
      // is returned.
      error = matched.error();
    } else if (*matched) {
      return true;
    }
  }
  if (error) return Err{*error};
  return false;
}

}  // namespace pello::url
