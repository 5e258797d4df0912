// Parses a pattern text of one component into its part list: fixed text, named and
// regular-expression groups, wildcards, each with an optional prefix, suffix and modifier.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pello/common/result.h"

namespace pello::url {

enum class PartType { FixedText, Regexp, SegmentWildcard, FullWildcard };
enum class PartModifier { None, Optional, ZeroOrMore, OneOrMore };

struct Part {
  PartType type = PartType::FixedText;
  std::string value;  // fixed text, or the expression of a Regexp part
  PartModifier modifier = PartModifier::None;
  std::string name;  // group name; numbered groups get "0", "1", ...
  std::string prefix;
  std::string suffix;

  bool operator==(const Part&) const = default;
};

struct PatternOptions {
  std::string delimiter;  // ends a segment wildcard ("/" in paths, "." in host names)
  std::string prefix;     // taken into an optional or repeated group before it ("/" in paths)
  bool ignore_case = false;
};

PatternOptions default_pattern_options();
PatternOptions hostname_pattern_options();
PatternOptions pathname_pattern_options();

// Validates and encodes one fixed text piece of a component.
using EncodingCallback = std::function<Result<std::string>(std::string_view)>;

Result<std::vector<Part>> parse_pattern_string(std::string_view input, const PatternOptions& options,
                                               const EncodingCallback& encode);

// "[^<delimiter>]+?"
std::string segment_wildcard_regexp(const PatternOptions& options);
inline constexpr std::string_view kFullWildcardRegexp = ".*";

}  // namespace pello::url
