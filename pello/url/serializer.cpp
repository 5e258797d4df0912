// The URL serializer, the path serializer and the origin serialization.
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "pello/url/url.h"

namespace pello::url {

std::string Url::href(bool exclude_fragment) const {
  char port_digits[8];
  std::size_t port_size = 0;
  if (port) port_size = static_cast<std::size_t>(std::to_chars(port_digits, port_digits + 8, *port).ptr - port_digits);
  const bool credentials = host && includes_credentials();
  // Keeps "/.//x" from reading back as a URL whose host is "x".
  const bool dot_before_path = !host && !opaque_path && path.starts_with("//");
  const bool with_fragment = fragment && !exclude_fragment;

  // The exact size first, so the text is written into one buffer.
  std::size_t size = scheme.size() + 1;
  if (host) {
    size += 2 + host->size() + (port ? 1 + port_size : 0);
    if (credentials) size += username.size() + (password.empty() ? 0 : 1 + password.size()) + 1;
  }
  if (dot_before_path) size += 2;
  size += path.size();
  if (query) size += query->size() + 1;
  if (with_fragment) size += fragment->size() + 1;

  std::string out(size, '\0');
  char* w = out.data();
  auto put = [&w](std::string_view text) {
    std::memcpy(w, text.data(), text.size());
    w += text.size();
  };
  auto put_char = [&w](char c) { *w++ = c; };
  put(scheme);
  put_char(':');
  if (host) {
    put("//");
    if (credentials) {
      put(username);
      if (!password.empty()) {
        put_char(':');
        put(password);
      }
      put_char('@');
    }
    put(*host);
    if (port) {
      put_char(':');
      put(std::string_view(port_digits, port_size));
    }
  }
  if (dot_before_path) put("/.");
  put(path);
  if (query) {
    put_char('?');
    put(*query);
  }
  if (with_fragment) {
    put_char('#');
    put(*fragment);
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
