// The regular-expression engine behind URL patterns, reduced to three calls: compile, match,
// and match with the texts of the capture groups. Expressions are written in JavaScript syntax
// (the "v" flag: Unicode sets); the engine underneath is ICU.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pello/common/result.h"
#include "pello/url/match_result.h"

namespace pello::url {

class CompiledRegex;  // immutable; safe to match from several threads

// Fails on syntax that JavaScript or the engine rejects.
Result<std::shared_ptr<const CompiledRegex>> regex_compile(std::string_view expression, bool ignore_case);

// Whether the whole input matches. An expression that runs out of its step budget (runaway
// backtracking) gives MatchError::StepBudget, not "no".
Result<bool, MatchError> regex_match(const CompiledRegex& regex, std::string_view input);

// On a match, the text of each capture group in order (none for a group that took no part).
Result<std::optional<GroupTexts>, MatchError> regex_match_groups(const CompiledRegex& regex, std::string_view input);

// The expression in the engine's own syntax, or nothing when JavaScript would reject it.
// Exposed for tests.
std::optional<std::string> regex_translate(std::string_view expression);

}  // namespace pello::url
