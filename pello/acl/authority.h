// AccessAuthority: the resolved grants that every page command is held to.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pello/acl/manifest.h"
#include "pello/url/glob.h"
#include "pello/url/url_pattern.h"

namespace pello::acl {

// Where a grant's caller must be: the application's local pages, or a remote page whose address
// passes a URL pattern. Copies of a compiled pattern share its compiled expressions.
struct OriginRule {
  enum class Kind { Local, Remote };
  Kind kind = Kind::Local;
  std::string source;                      // pattern text; empty for local
  std::optional<url::UrlPattern> pattern;  // remote only
};

struct CommandGrant {
  OriginRule origin_rule;
  std::vector<url::GlobPattern> window_patterns;
  std::vector<url::GlobPattern> webview_patterns;
  std::optional<std::uint64_t> scope_id;
};

struct ResolvedScope {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

struct AccessAuthority {
  ManifestMap manifests;
  std::map<std::string, std::vector<CommandGrant>, std::less<>> command_grants;
  std::map<std::string, std::vector<CommandGrant>, std::less<>> command_denials;
  std::map<std::uint64_t, ResolvedScope> command_scopes;
  std::map<std::string, ResolvedScope, std::less<>> global_scopes;
  bool has_app_manifest = false;
};

}  // namespace pello::acl
