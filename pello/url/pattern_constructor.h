// Splits a constructor string ("https://*.example.com:8080/a/:b?q#h") into the pattern texts of
// its components, leaving each text's own syntax for the component parser.
#pragma once

#include <string_view>

#include "pello/common/result.h"
#include "pello/url/pattern_init.h"

namespace pello::url {

Result<UrlPatternInit> parse_constructor_string(std::string_view input);

}  // namespace pello::url
