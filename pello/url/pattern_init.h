// The dictionary form of a URL pattern (or of an input to match): one optional text per
// component, plus an optional base address; and its processing into components.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pello/common/result.h"

namespace pello::url {

struct UrlPatternInit {
  std::optional<std::string> protocol;
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::optional<std::string> hostname;
  std::optional<std::string> port;
  std::optional<std::string> pathname;
  std::optional<std::string> search;
  std::optional<std::string> hash;
  std::optional<std::string> base_url;
};

// Whether the texts are patterns (kept as written) or address parts (canonicalized).
enum class InitKind { Pattern, Url };

// Fills the components of `init` from its base address where `init` leaves them open, then
// strips or canonicalizes each one given, as `kind` asks. `defaults` seeds the result (the
// match road starts from empty texts, the pattern road from nothing).
Result<UrlPatternInit> process_url_pattern_init(const UrlPatternInit& init, InitKind kind,
                                                const UrlPatternInit& defaults = {});

}  // namespace pello::url
