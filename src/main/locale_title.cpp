#include "src/main/locale_title.h"

#include <optional>

#include "pello/text/case.h"
#include "pello/text/trim.h"
#include "pello/text/utf8.h"

namespace quvel {

namespace {

// The variable's value when it is present and valid UTF-8.
std::optional<std::string> read_text(const EnvLookup& lookup, std::string_view name) {
  auto value = lookup(name);
  if (!value || !pello::text::is_valid_utf8(*value)) return std::nullopt;
  return value;
}

// The first entry of a LANGUAGE list that is not empty once trimmed, or nullopt.
std::optional<std::string_view> first_language(std::string_view list) {
  while (true) {
    const auto colon = list.find(':');
    const auto entry = pello::text::trim(list.substr(0, colon));
    if (!entry.empty()) return entry;
    if (colon == std::string_view::npos) return std::nullopt;
    list.remove_prefix(colon + 1);
  }
}

std::string title_for(bool persian) { return std::string(persian ? persian_title : default_title); }

}  // namespace

bool is_persian_locale(std::string_view text) {
  const auto trimmed = pello::text::trim(text);
  if (trimmed.empty()) return false;
  const auto language = pello::text::ascii_lowercase(trimmed.substr(0, trimmed.find_first_of("-.@_")));
  return language == "fa" || language == "fas" || language == "per" || language == "pes" || language == "prs";
}

std::string app_title_for_locale(const EnvLookup& lookup) {
  std::optional<std::string> locale;
  for (std::string_view name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (auto value = read_text(lookup, name)) {
      const auto trimmed = pello::text::trim(*value);
      if (!trimmed.empty()) {
        locale = std::string(trimmed);
        break;
      }
    }
  }
  if (!locale) return title_for(false);
  if (*locale == "C" || *locale == "POSIX" || locale->starts_with("C.")) return title_for(false);

  if (auto languages = read_text(lookup, "LANGUAGE")) {
    if (auto first = first_language(*languages)) return title_for(is_persian_locale(*first));
  }
  return title_for(is_persian_locale(*locale));
}

std::string app_title_for_locale() {
  return app_title_for_locale([](std::string_view name) { return env_var(name); });
}

}  // namespace quvel
