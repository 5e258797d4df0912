/*
 * Offers a byte-wise lower-casing that cannot fail and a full one through ICU that checks its
 * input first.
 */
#include "pello/text/case.h"

#include <cstdint>
#include <limits>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "pello/text/utf8.h"

namespace pello::text {

// Works on UTF-8 too, since the bytes of a multi-byte character are all 0x80 or above.
std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

pello::Result<std::string> unicode_lowercase(std::string_view text) {
  // ICU would silently put U+FFFD in place of malformed bytes.
  if (!is_valid_utf8(text)) return pello::Err{std::string("not valid UTF-8")};
  // Must precede the cast below, as StringPiece takes a 32-bit length.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    return pello::Err{std::string("text too long")};
  }
  // The root locale gives the language-neutral full mapping (no Turkish or Lithuanian rules).
  auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  unicode.toLower(icu::Locale::getRoot());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

}  // namespace pello::text
