// Small facts about URL records: special schemes, default ports, path shortening.
#include "pello/url/url.h"

#include "pello/text/ascii.h"

namespace pello::url {

// Asked of every URL, often several times: the length picks the one candidate to compare.
bool is_special_scheme(std::string_view scheme) {
  switch (scheme.size()) {
    case 2: return scheme == "ws";
    case 3: return scheme == "wss" || scheme == "ftp";
    case 4: return scheme == "http" || scheme == "file";
    case 5: return scheme == "https";
    default: return false;
  }
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  switch (scheme.size()) {
    case 2:
      if (scheme == "ws") return 80;
      break;
    case 3:
      if (scheme == "wss") return 443;
      if (scheme == "ftp") return 21;
      break;
    case 4:
      if (scheme == "http") return 80;
      break;
    case 5:
      if (scheme == "https") return 443;
      break;
    default: break;
  }
  return std::nullopt;
}

bool Url::is_special() const { return is_special_scheme(scheme); }

bool Url::cannot_have_username_password_port() const { return !host || host->empty() || scheme == "file"; }

std::string_view Url::first_path_segment() const {
  if (opaque_path) return path;
  if (path.empty()) return {};
  const std::string_view rest = std::string_view(path).substr(1);
  return rest.substr(0, rest.find('/'));
}

void Url::append_path_segment(std::string_view segment) {
  path.push_back('/');
  path.append(segment);
}

void Url::shorten_path() {
  if (opaque_path || path.empty()) return;
  // A lone "/C:" stays.
  if (scheme == "file" && path.size() == 3 && path[2] == ':' && text::is_ascii_alpha(path[1])) return;
  path.erase(path.rfind('/'));
}

}  // namespace pello::url
