// The shell's own permission sets: an allow-/deny- pair for every command of its nine built-in
// groups, each group's default set, and "core:default" over all of them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "pello/acl/manifest.h"

namespace pello::acl {

// "allow-" or "deny-" followed by the command with every "_" made "-".
std::string allow_permission_id(std::string_view command);
std::string deny_permission_id(std::string_view command);

// A manifest holding the allow-/deny- pair of each command.
PermissionManifest command_pairs_manifest(std::span<const std::string_view> commands);

// Adds "core" and the nine "core:<group>" manifests.
void add_core_manifests(ManifestMap& manifests);

}  // namespace pello::acl
