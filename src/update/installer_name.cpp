#include "src/update/installer_name.h"

#include <algorithm>

#include "pello/text/case.h"

namespace quvel {
namespace {

bool is_kept(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

}  // namespace

pello::Result<std::string> clean_installer_name(std::string_view filename) {
  if (auto slash = filename.find_last_of("/\\"); slash != std::string_view::npos) {
    filename.remove_prefix(slash + 1);
  }
  std::string name;
  std::copy_if(filename.begin(), filename.end(), std::back_inserter(name), is_kept);
  auto first = name.find_first_not_of('.');
  if (first == std::string::npos) {
    name.clear();
  } else {
    name = name.substr(first, name.find_last_not_of('.') - first + 1);
  }
  if (name.empty() || name.size() > kMaxInstallerNameLength) {
    return pello::Err{std::string(kBadInstallerName)};
  }
  std::string lower = pello::text::ascii_lowercase(name);
  bool known = std::any_of(installer_suffixes.begin(), installer_suffixes.end(),
                           [&](std::string_view suffix) { return lower.ends_with(suffix); });
  if (!known) return pello::Err{std::string(kUnsupportedInstallerKind)};
  return name;
}

}  // namespace quvel
