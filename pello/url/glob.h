// Window and webview label patterns: "*" stands for any run of characters (none included), every
// other character for itself. Matching is case-sensitive and covers the whole label.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pello::url {

class GlobPattern {
 public:
  // Every text is a valid pattern, so compiling cannot fail.
  explicit GlobPattern(std::string_view source);

  bool matches(std::string_view label) const;
  const std::string& source() const { return source_; }

 private:
  std::string source_;
  std::vector<std::string> pieces_;  // the literal runs between the stars
  bool leading_star_ = false;
  bool trailing_star_ = false;
};

inline GlobPattern parse_glob_pattern(std::string_view source) { return GlobPattern(source); }
inline bool match_glob(const GlobPattern& pattern, std::string_view label) { return pattern.matches(label); }

}  // namespace pello::url
