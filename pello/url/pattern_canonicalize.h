// The encoding callbacks of URL pattern components: each runs a fixed piece of pattern text
// (or a whole input component) through the URL parser and returns it as a URL would hold it.
// They fail where the URL parser would.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pello/common/result.h"

namespace pello::url {

Result<std::string> canonicalize_protocol(std::string_view value);
Result<std::string> canonicalize_username(std::string_view value);
Result<std::string> canonicalize_password(std::string_view value);
Result<std::string> canonicalize_hostname(std::string_view value);
Result<std::string> canonicalize_ipv6_hostname(std::string_view value);
Result<std::string> canonicalize_port(std::string_view value, std::optional<std::string_view> protocol = std::nullopt);
Result<std::string> canonicalize_pathname(std::string_view value);
Result<std::string> canonicalize_opaque_pathname(std::string_view value);
Result<std::string> canonicalize_search(std::string_view value);
Result<std::string> canonicalize_hash(std::string_view value);

}  // namespace pello::url
