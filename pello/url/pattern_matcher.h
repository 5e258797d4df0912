// Matching the components that have no regexp groups, without backtracking. Their expressions
// are made of fixed texts and wildcards only, so the part list is compiled into a small program
// instead, and a search that visits each (instruction, position) at most once finds the match a
// backtracking engine would report first: same greedy and lazy choices, same groups. Time and
// memory grow with input length times program size, never exponentially.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "pello/common/result.h"
#include "pello/url/match_result.h"
#include "pello/url/pattern_parser.h"

namespace pello::url {

class PartMatcher;  // immutable; safe to match from several threads

// For parts without a Regexp part (those need a regular expression engine): the meaning of
// generate_regular_expression(parts, options), compiled with options.ignore_case.
std::shared_ptr<const PartMatcher> compile_part_matcher(const std::vector<Part>& parts, const PatternOptions& options);

// Whether the whole input matches.
Result<bool, MatchError> part_match(const PartMatcher& matcher, std::string_view input);

// On a match, the text of each group in order (none for a group that took no part).
Result<std::optional<GroupTexts>, MatchError> part_match_groups(const PartMatcher& matcher, std::string_view input);

}  // namespace pello::url
