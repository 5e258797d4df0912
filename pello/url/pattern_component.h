// Compiling one component of a URL pattern: pattern text -> part list -> regular expression,
// group names and normalized pattern text.
#pragma once

#include <string_view>

#include "pello/common/result.h"
#include "pello/url/match_result.h"
#include "pello/url/pattern_parser.h"
#include "pello/url/url_pattern.h"

namespace pello::url {

Result<UrlPattern::Component> compile_component(std::string_view input, const EncodingCallback& encode,
                                                const PatternOptions& options);

// Whether the whole input matches the component.
Result<bool, MatchError> component_match(const UrlPattern::Component& component, std::string_view input);
// On a match, the text of each of the component's groups, in order.
Result<std::optional<GroupTexts>, MatchError> component_match_groups(const UrlPattern::Component& component,
                                                                     std::string_view input);

// Whether the component matches any of the special schemes ("http", "https", ...).
Result<bool, MatchError> protocol_component_matches_special_scheme(const UrlPattern::Component& protocol);

}  // namespace pello::url
