// The script every panel window runs at the start of each page load, and its pieces.
#pragma once

#include <string>
#include <string_view>

#include "src/main/env_vars.h"

namespace quvel {

// `value` as a double-quoted script string literal that evaluates to exactly its text. Printable
// characters, non-ASCII ones included, stay as they are; quotes, backslashes and the usual controls
// take their short escapes; other unprintable characters take the form \u{hex}. Bytes that are not
// valid UTF-8 have no text and become U+FFFD.
std::string quote_script_string(std::string_view value);

// The lower-cased language code of exactly two bytes from LC_ALL, LC_MESSAGES or LANG (the first
// that gives one), or the empty text. Values that are not valid UTF-8 count as unset.
std::string boot_language(const EnvLookup& lookup);
std::string boot_language();  // from the process's environment

// The main window's script: the start address, the boot language, then the desktop page script.
std::string page_init_script(std::string_view start_url, std::string_view boot_language);

// The script of windows that the page opens: the built-in panel address, then the desktop page
// script.
std::string page_init_script();

}  // namespace quvel
