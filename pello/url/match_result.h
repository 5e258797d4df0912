// What matching a URL pattern can answer besides "fits" and "does not fit".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pello::url {

// A match that could not be worked out. It is never a "does not fit": each caller decides what
// an unanswered match means for it (an access check treats it as "does not fit").
enum class MatchError {
  StepBudget,  // a user's regular expression ran out of its step budget
  TooLarge,    // pattern and input together too large to search
};

inline std::string_view to_string(MatchError error) {
  switch (error) {
    case MatchError::StepBudget: return "regular expression ran out of its step budget";
    case MatchError::TooLarge: return "pattern and input too large to match";
  }
  return "match failed";
}

// The texts of a match's capture groups, in order; none for a group that took no part.
using GroupTexts = std::vector<std::optional<std::string>>;

}  // namespace pello::url
