// Small facts about URL records: special schemes, default ports, path shortening.
#include "pello/url/url.h"

namespace pello::url {

bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

bool Url::is_special() const { return is_special_scheme(scheme); }

bool Url::cannot_have_username_password_port() const {
  return !host || host->empty() || scheme == "file";
}

void Url::shorten_path() {
  if (opaque_path) return;
  if (scheme == "file" && path.size() == 1) {
    const std::string& first = path.front();
    bool drive = first.size() == 2 && first[1] == ':' &&
                 ((first[0] >= 'a' && first[0] <= 'z') || (first[0] >= 'A' && first[0] <= 'Z'));
    if (drive) return;
  }
  if (!path.empty()) path.pop_back();
}

}  // namespace pello::url
