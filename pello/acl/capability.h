// A capability and its resolution into the grants of an AccessAuthority.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "pello/acl/authority.h"
#include "pello/common/result.h"

namespace pello::acl {

// Which windows and origins may use which permissions. A permission is named as
// "<namespace key>:<permission or set>" or, for the application's own manifest, by its
// identifier alone; "<namespace key>:default" names the namespace's default set.
struct Capability {
  std::string identifier;
  bool local = true;                     // the application's own pages
  std::vector<std::string> remote_urls;  // URL Pattern constructor strings
  std::vector<std::string> windows;      // label globs
  std::vector<std::string> webviews;     // label globs
  std::vector<std::string> permissions;
};

// The command key of a command of a namespace: the bare name for the application's manifest,
// else "plugin:<namespace without \"core:\">|<command>".
std::string command_key(std::string_view namespace_key, std::string_view command);

// Expands every capability's permissions through the manifests and gives the table: for each
// allowed command one grant per origin (local first, then the remote URLs in order), each
// with the capability's label patterns. Patterns are compiled here, each source text once.
// Fails on a pattern that does not compile or a reference that names nothing.
Result<AccessAuthority> resolve_access_authority(ManifestMap manifests, std::span<const Capability> capabilities,
                                                 bool has_app_manifest);

}  // namespace pello::acl
