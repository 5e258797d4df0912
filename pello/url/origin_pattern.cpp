#include "pello/url/origin_pattern.h"

#include "pello/url/pattern_constructor.h"

namespace pello::url {

Result<UrlPattern> parse_remote_url_pattern(std::string_view source) {
  Result<UrlPatternInit> init = parse_constructor_string(source);
  if (!init) return Err{init.take_error()};
  // An origin written without path, query or fragment stands for every one of them.
  if (!init->search || init->search->empty()) init->search = "*";
  if (!init->hash || init->hash->empty()) init->hash = "*";
  if (!init->pathname || init->pathname->empty() || *init->pathname == "/") init->pathname = "*";
  return UrlPattern::create(*init);
}

}  // namespace pello::url
