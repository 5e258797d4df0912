// Semantic versions: "MAJOR.MINOR.PATCH", an optional "-pre-release" and an optional "+build".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pello/common/result.h"

namespace pello {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;    // without the "-"; empty when absent
  std::string build;  // without the "+"; empty when absent

  std::string to_string() const;
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

// Numbers without leading zeros; pre-release and build are dot-separated runs of ASCII letters,
// digits and "-" (numeric pre-release runs without leading zeros).
Result<SemVer> parse_semver(std::string_view text);

}  // namespace pello
