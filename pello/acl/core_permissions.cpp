/*
 * Generates permission manifests from the built-in tables of group and command names. Each group's
 * space-separated command list becomes allow and deny permissions, and its defaults become a set
 * of allow identifiers. The "core" manifest holds only references to those group defaults, which
 * are followed when a capability is resolved.
 */
#include "pello/acl/core_permissions.h"

#include <algorithm>
#include <vector>

#include "pello/acl/core_groups.h"

namespace pello::acl {
namespace {

std::string kebab(std::string_view command) {
  std::string text(command);
  std::replace(text.begin(), text.end(), '_', '-');
  return text;
}

// A single space separates words, so a doubled or leading space would produce an empty word; a
// trailing one does not.
std::vector<std::string_view> words(std::string_view list) {
  std::vector<std::string_view> out;
  while (!list.empty()) {
    const auto space = list.find(' ');
    out.push_back(list.substr(0, space));
    if (space == std::string_view::npos) break;
    list.remove_prefix(space + 1);
  }
  return out;
}

PermissionGroup default_group(std::vector<std::string> members) {
  return PermissionGroup{"default", "", std::move(members)};
}

}  // namespace

std::string allow_permission_id(std::string_view command) { return "allow-" + kebab(command); }
std::string deny_permission_id(std::string_view command) { return "deny-" + kebab(command); }

// Only the identifier is rewritten: "set_title" becomes "allow-set-title", while commands_allow
// keeps "set_title", the spelling that command keys are built from.
PermissionManifest command_pairs_manifest(std::span<const std::string_view> commands) {
  PermissionManifest manifest;
  for (std::string_view command : commands) {
    Permission allow;
    allow.identifier = allow_permission_id(command);
    allow.commands_allow.emplace_back(command);
    Permission deny;
    deny.identifier = deny_permission_id(command);
    deny.commands_deny.emplace_back(command);
    manifest.permissions.emplace(allow.identifier, std::move(allow));
    manifest.permissions.emplace(deny.identifier, std::move(deny));
  }
  return manifest;
}

void add_core_manifests(ManifestMap& manifests) {
  for (const CoreGroup& group : core_groups) {
    const std::vector<std::string_view> commands = words(group.commands);
    PermissionManifest manifest = command_pairs_manifest(commands);
    std::vector<std::string> members;
    for (std::string_view command : words(group.defaults)) members.push_back(allow_permission_id(command));
    manifest.default_set = default_group(std::move(members));
    manifests.emplace("core:" + std::string(group.name), std::move(manifest));
  }

  PermissionManifest core;
  std::vector<std::string> references;
  // The group's namespace must be written out, because a member without a colon would be looked up
  // in "core" itself, which has no permissions.
  for (std::string_view group : core_default_order) references.push_back("core:" + std::string(group) + ":default");
  core.default_set = default_group(std::move(references));
  // emplace leaves a manifest already stored under this key in place.
  manifests.emplace("core", std::move(core));
}

}  // namespace pello::acl
