/*
 * Decides whether an address belongs to the application's own pages by parsing it and comparing
 * its parts, not by matching text prefixes. Both the configured base address and the page address
 * go through the same parser.
 */
#include "pello/acl/origin.h"

#include <algorithm>

#include "pello/url/url.h"

namespace pello::acl {

std::string local_base_url(std::string_view pages_dir) {
  const auto parsed = url::parse(pages_dir);
  if (parsed.ok() && (parsed->scheme == "http" || parsed->scheme == "https")) {
    return parsed->href();
  }
  return std::string(kLocalBaseUrl);
}

bool is_local_origin(std::string_view address, const LocalPages& pages) {
  const auto parsed = url::parse(address);
  if (!parsed.ok()) return false;
  const url::Url& page = parsed.value();
  if (page.scheme == "pello" && page.host == "localhost") return true;

  if (const auto base = url::parse(pages.base_url); base.ok()) {
    if (page.scheme == base->scheme && page.host == base->host && page.port == base->port) {
      return true;
    }
  }
  return std::find(pages.uri_schemes.begin(), pages.uri_schemes.end(), page.scheme) != pages.uri_schemes.end();
}

Origin classify_origin(std::string_view address, const LocalPages& pages) {
  if (is_local_origin(address, pages)) return Origin::local();
  return Origin::remote(std::string(address));
}

}  // namespace pello::acl
