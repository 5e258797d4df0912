// Compiling one component of a URL pattern: pattern text -> part list -> regular expression,
// group names and normalized pattern text.
#pragma once

#include <string_view>

#include "pello/common/result.h"
#include "pello/url/pattern_parser.h"
#include "pello/url/url_pattern.h"

namespace pello::url {

Result<UrlPattern::Component> compile_component(std::string_view input,
                                                const EncodingCallback& encode,
                                                const PatternOptions& options);

// Whether the component matches any of the special schemes ("http", "https", ...).
bool protocol_component_matches_special_scheme(const UrlPattern::Component& protocol);

}  // namespace pello::url
