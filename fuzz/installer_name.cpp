// The update name cleaner: a cleaned name keeps every rule of the update folder, and cleaning it
// again changes nothing.
#include <algorithm>

#include "fuzz_input.h"
#include "pello/text/ascii.h"
#include "src/update/installer_name.h"

using namespace quvel::fuzz;

namespace {

// Compares a lower-cased copy, so the case of the name's suffix does not matter. An entry of
// installer_suffixes with an upper-case letter could not match here.
bool ends_with_suffix(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = pello::text::ascii_to_lower(c);
  return std::any_of(quvel::installer_suffixes.begin(), quvel::installer_suffixes.end(),
                     [&](std::string_view s) { return lower.ends_with(s); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto cleaned = quvel::clean_installer_name(as_text(data, size));
  if (!cleaned.ok()) {
    check(cleaned.error() == quvel::kBadInstallerName || cleaned.error() == quvel::kUnsupportedInstallerKind,
          "a refusal is one of the two texts");
    return 0;
  }
  const std::string& name = cleaned.value();
  check(!name.empty() && name.size() <= quvel::kMaxInstallerNameLength, "the length rule");
  // Reading front and back relies on the check above, which aborts on an empty name.
  check(name.front() != '.' && name.back() != '.', "no dot at either end");
  check(std::all_of(name.begin(), name.end(),
                    [](char c) { return pello::text::is_ascii_alnum(c) || c == '-' || c == '.' || c == '_'; }),
        "only the allowed characters");
  check(ends_with_suffix(name), "an installer suffix");
  // The cleaned name goes in as new input and must come out byte for byte the same. A rule that
  // leaves work for a second pass, such as a cut that exposes a dot at the end, would show here.
  auto again = quvel::clean_installer_name(name);
  check(again.ok() && again.value() == name, "cleaning is idempotent");
  return 0;
}
