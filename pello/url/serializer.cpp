// The URL serializer, the path serializer and the origin serialization.
#include <string>

#include "pello/url/url.h"

namespace pello::url {

std::string Url::serialize_path() const {
  if (opaque_path) return path.empty() ? std::string() : path.front();
  std::size_t size = 0;
  for (const auto& segment : path) size += segment.size() + 1;
  std::string out;
  out.reserve(size);
  for (const auto& segment : path) {
    out.push_back('/');
    out += segment;
  }
  return out;
}

std::string Url::href(bool exclude_fragment) const {
  std::size_t size = scheme.size() + 1;
  if (host) size += 2 + username.size() + password.size() + 2 + host->size() + 6;
  for (const auto& segment : path) size += segment.size() + 1;
  if (query) size += query->size() + 1;
  if (fragment && !exclude_fragment) size += fragment->size() + 1;

  std::string out;
  out.reserve(size + 2);
  out += scheme;
  out.push_back(':');
  if (host) {
    out += "//";
    if (includes_credentials()) {
      out += username;
      if (!password.empty()) {
        out.push_back(':');
        out += password;
      }
      out.push_back('@');
    }
    out += *host;
    if (port) {
      out.push_back(':');
      out += std::to_string(*port);
    }
  }
  // Keeps "/.//x" from reading back as a URL whose host is "x".
  if (!host && !opaque_path && path.size() > 1 && path.front().empty()) out += "/.";
  if (opaque_path) {
    if (!path.empty()) out += path.front();
  } else {
    for (const auto& segment : path) {
      out.push_back('/');
      out += segment;
    }
  }
  if (query) {
    out.push_back('?');
    out += *query;
  }
  if (fragment && !exclude_fragment) {
    out.push_back('#');
    out += *fragment;
  }
  return out;
}

std::string origin(const Url& url) {
  const std::string& s = url.scheme;
  if (s == "blob") {
    // The origin of the URL in the path, when that one is http(s); file origins are opaque.
    auto inner = parse(url.serialize_path());
    if (inner && (inner->scheme == "http" || inner->scheme == "https")) return origin(*inner);
    return "null";
  }
  if (s == "ftp" || s == "http" || s == "https" || s == "ws" || s == "wss") {
    std::string out = s;
    out += "://";
    if (url.host) out += *url.host;
    if (url.port) {
      out.push_back(':');
      out += std::to_string(*url.port);
    }
    return out;
  }
  return "null";
}

}  // namespace pello::url
