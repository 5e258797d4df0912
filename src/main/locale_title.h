// The main window's title, chosen by the user's messages language.
#pragma once

#include <string>
#include <string_view>

#include "src/main/env_vars.h"

namespace quvel {

inline constexpr std::string_view default_title = "Ostrel";
// The product's name in Persian script.
inline constexpr std::string_view persian_title = "\xD8\xA7\xD9\x88\xD8\xB3\xD8\xAA\xD8\xB1\xD9\x84";

// True when `text`, a language or locale name such as "fa_IR.UTF-8", names Persian.
bool is_persian_locale(std::string_view text);

// The title for the locale that LC_ALL, LC_MESSAGES, LANG and LANGUAGE describe, read through
// `lookup`. Values that are not valid UTF-8 count as unset.
std::string app_title_for_locale(const EnvLookup& lookup);

// The same, read from the process's environment.
std::string app_title_for_locale();

}  // namespace quvel
