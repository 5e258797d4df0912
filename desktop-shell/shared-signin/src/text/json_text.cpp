/*
 * Works on raw bytes: substr clamps its count, so a text under three bytes compares unequal.
 */
#include "json_text.h"

namespace shared_signin {

bool json_reader_would_misread(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  return text.substr(0, kByteOrderMark.size()) == kByteOrderMark || text.find('\0') != std::string_view::npos;
}

}  // namespace shared_signin
