/*
 * Builds the sign-in address that carries a ticket and a next path in its query, and cuts an
 * address down to its path, query and fragment. Both query values go through percent_encode, so an
 * & inside one cannot start another parameter.
 */
#include "shared_signin/handoff.h"

#include "ascii_text.h"
#include "shared_signin/settings.h"
#include "unicode_text.h"

namespace shared_signin {

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char byte : text) {
    // Without the unsigned type, a byte such as 0xE9 could be negative and c >> 4 would index
    // outside kHex.
    const auto c = static_cast<unsigned char>(byte);
    const bool unreserved = is_ascii_alnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string path_of(std::string_view address) {
  std::string_view rest = trim_unicode_space(address);
  if (const auto sep = rest.find("://"); sep != std::string_view::npos) rest.remove_prefix(sep + 3);
  const auto start = rest.find_first_of("/?#");
  if (start == std::string_view::npos) return "/";
  rest.remove_prefix(start);
  std::string result;
  result.reserve(rest.size() + 1);
  if (rest.front() != '/') result.push_back('/');
  result.append(rest);
  std::size_t leading = 0;
  while (leading + 1 < result.size() && result[leading] == '/' && result[leading + 1] == '/') ++leading;
  result.erase(0, leading);
  return result;
}

std::string handoff_url(std::string_view ticket, std::string_view next_path) {
  std::string url(signin_origin);
  url += "/api/sso/session?ticket=";
  url += percent_encode(ticket);
  url += "&next=";
  url += percent_encode(next_path);
  return url;
}

}  // namespace shared_signin
