#include "config/acl/access_tables.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "config/acl/app_commands.h"
#include "config/acl/core_groups.h"
#include "config/acl/remote_origins.h"

namespace quvel::config {
namespace {

using pello::acl::ManifestMap;
using pello::acl::Permission;
using pello::acl::PermissionGroup;
using pello::acl::PermissionManifest;

std::string kebab(std::string_view command) {
  std::string text(command);
  std::replace(text.begin(), text.end(), '_', '-');
  return text;
}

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

// The allow-/deny- pair of each command.
template <class Commands>
PermissionManifest pairs_manifest(const Commands& commands) {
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

PermissionGroup default_group(std::vector<std::string> members) {
  return PermissionGroup{"default", "", std::move(members)};
}

}  // namespace

std::string allow_permission_id(std::string_view command) { return "allow-" + kebab(command); }
std::string deny_permission_id(std::string_view command) { return "deny-" + kebab(command); }

ManifestMap make_manifests() {
  ManifestMap manifests;
  manifests.emplace(pello::acl::kAppManifestKey, pairs_manifest(app_commands));

  for (const CoreGroup& group : core_groups) {
    PermissionManifest manifest = pairs_manifest(words(group.commands));
    std::vector<std::string> members;
    for (std::string_view command : words(group.defaults)) {
      members.push_back(allow_permission_id(command));
    }
    manifest.default_set = default_group(std::move(members));
    manifests.emplace("core:" + std::string(group.name), std::move(manifest));
  }

  PermissionManifest core;
  std::vector<std::string> references;
  for (std::string_view group : core_default_order) {
    references.push_back("core:" + std::string(group) + ":default");
  }
  core.default_set = default_group(std::move(references));
  manifests.emplace("core", std::move(core));
  return manifests;
}

pello::acl::Capability make_capability() {
  pello::acl::Capability capability;
  capability.identifier = "main-capability";
  capability.local = true;
  capability.remote_urls = {std::string(panel_origin), std::string(platform_host_origin),
                            std::string(platform_wildcard_origin)};
  capability.windows = {"main", "quvel-battle-*", "private-*"};
  capability.permissions.emplace_back("core:default");
  for (std::string_view command : app_commands) {
    capability.permissions.push_back(allow_permission_id(command));
  }
  return capability;
}

pello::Result<pello::acl::AccessAuthority> make_access_authority() {
  const pello::acl::Capability capability = make_capability();
  return pello::acl::resolve_access_authority(make_manifests(), {&capability, 1},
                                              /*has_app_manifest=*/true);
}

}  // namespace quvel::config
