/*
 * Classifies single code points: which have a one-letter escape, and which do not show as visible
 * text of their own. Both functions are stateless; the second asks ICU for the general category
 * beyond ASCII.
 */
#include "pello/text/script_chars.h"

#include <unicode/uchar.h>

namespace pello::text {

std::optional<char> short_escape_letter(char32_t code_point) {
  switch (code_point) {
    case U'"': return '"';
    case U'\\': return '\\';
    case U'\t': return 't';
    case U'\r': return 'r';
    case U'\n': return 'n';
    case U'\0': return '0';
    default: return std::nullopt;
  }
}

bool is_unprintable(char32_t code_point) {
  if (code_point < 0x20 || code_point == 0x7F) return true;
  // Must return before the switch, where the plain space would count as a space separator and so
  // as unprintable.
  if (code_point < 0x80) return false;
  if (code_point > 0x10FFFF) return true;
  switch (u_charType(static_cast<UChar32>(code_point))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_NON_SPACING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_ENCLOSING_MARK: return true;
    default: return false;
  }
}

}  // namespace pello::text
