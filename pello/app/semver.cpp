#include "pello/app/semver.h"

#include <algorithm>
#include <limits>

namespace pello {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ident_char(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'; }

// Reads a number at the front of `text`.
Result<std::uint64_t> take_number(std::string_view& text, const char* what) {
  size_t n = 0;
  while (n < text.size() && is_digit(text[n])) ++n;
  if (n == 0) return Err{std::string("expected a number for the ") + what};
  if (n > 1 && text[0] == '0') return Err{std::string("leading zero in the ") + what};
  std::uint64_t value = 0;
  for (size_t i = 0; i < n; ++i) {
    const auto digit = static_cast<std::uint64_t>(text[i] - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      return Err{std::string("the ") + what + " is too large"};
    }
    value = value * 10 + digit;
  }
  text.remove_prefix(n);
  return value;
}

Result<Ok> take_dot(std::string_view& text, const char* after) {
  if (text.empty() || text[0] != '.') return Err{std::string("expected \".\" after the ") + after};
  text.remove_prefix(1);
  return Ok{};
}

// Dot-separated identifiers up to `stop` (or the end).
Result<std::string> take_identifiers(std::string_view& text, char stop, bool numeric_rule, const char* what) {
  const size_t end = std::min(text.find(stop), text.size());
  const std::string_view part = text.substr(0, end);
  size_t start = 0;
  while (true) {
    const size_t dot = std::min(part.find('.', start), part.size());
    const std::string_view id = part.substr(start, dot - start);
    if (id.empty()) return Err{std::string("empty identifier in the ") + what};
    bool numeric = true;
    for (char c : id) {
      if (!is_ident_char(c)) return Err{std::string("bad character in the ") + what};
      numeric = numeric && is_digit(c);
    }
    if (numeric_rule && numeric && id.size() > 1 && id[0] == '0') {
      return Err{std::string("leading zero in the ") + what};
    }
    if (dot == part.size()) break;
    start = dot + 1;
  }
  text.remove_prefix(end);
  return std::string(part);
}

}  // namespace

std::string SemVer::to_string() const {
  std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre.empty()) text += "-" + pre;
  if (!build.empty()) text += "+" + build;
  return text;
}

Result<SemVer> parse_semver(std::string_view text) {
  SemVer version;
  auto major = take_number(text, "major version");
  if (!major) return Err{major.take_error()};
  if (auto dot = take_dot(text, "major version"); !dot) return Err{dot.take_error()};
  auto minor = take_number(text, "minor version");
  if (!minor) return Err{minor.take_error()};
  if (auto dot = take_dot(text, "minor version"); !dot) return Err{dot.take_error()};
  auto patch = take_number(text, "patch version");
  if (!patch) return Err{patch.take_error()};
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;

  if (!text.empty() && text[0] == '-') {
    text.remove_prefix(1);
    auto pre = take_identifiers(text, '+', true, "pre-release");
    if (!pre) return Err{pre.take_error()};
    version.pre = std::move(*pre);
  }
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
    auto build = take_identifiers(text, '\0', false, "build metadata");
    if (!build) return Err{build.take_error()};
    version.build = std::move(*build);
  }
  if (!text.empty()) return Err{std::string("unexpected text after the version")};
  return version;
}

}  // namespace pello
