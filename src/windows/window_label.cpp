#include "src/windows/window_label.h"

#include "pello/text/ascii.h"

namespace quvel::windows {
namespace {

constexpr std::size_t kMaxLabelLength = 48;

bool kept_in_label(char c) { return pello::text::is_ascii_alnum(c) || c == '_' || c == '-'; }

}  // namespace

std::string clean_window_label(const std::optional<std::string>& label) {
  std::string kept;
  if (label) {
    for (char c : *label) {
      if (!kept_in_label(c)) continue;
      kept += c;
      if (kept.size() == kMaxLabelLength) break;
    }
  }
  if (kept.empty()) return std::string(default_window_label);
  return kept;
}

}  // namespace quvel::windows
