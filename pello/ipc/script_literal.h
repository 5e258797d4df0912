// Payloads written into scripts that the shell evaluates in a page.
#pragma once

#include <string>
#include <string_view>

namespace pello {

// A script expression that evaluates to the value of `json_text`: JSON.parse of a string literal
// that holds only ASCII and escapes every quote, backslash, "<" and line break, so no page-supplied
// text can end the literal and run as code.
std::string script_json_value(std::string_view json_text);

// A double-quoted script string literal of `text` in the same safe form.
std::string script_string_literal(std::string_view text);

}  // namespace pello
