// Turns a part list back into text: the regular expression that matches a component (with the
// names of its capture groups, in order) and the normalized pattern string.
#pragma once

#include <string>
#include <vector>

#include "pello/url/pattern_parser.h"

namespace pello::url {

struct RegexSource {
  std::string expression;          // "^...$", JavaScript syntax
  std::vector<std::string> names;  // one per capture group
};

RegexSource generate_regular_expression(const std::vector<Part>& parts, const PatternOptions& options);

std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options);

}  // namespace pello::url
