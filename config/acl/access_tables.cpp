/*
 * Builds the access tables in steps: the manifests declare the permissions, the capability selects
 * those that are granted and where, and the resolver joins both into one AccessAuthority. Manifest
 * and capability both draw on page_command_names, so a command added there is declared and granted
 * together.
 */
#include "config/acl/access_tables.h"

#include "config/page_commands.h"
#include "config/settings.h"
#include "pello/acl/core_permissions.h"

namespace quvel::config {

pello::acl::ManifestMap make_manifests() {
  pello::acl::ManifestMap manifests;
  manifests.emplace(pello::acl::kAppManifestKey, pello::acl::command_pairs_manifest(page_command_names));
  pello::acl::add_core_manifests(manifests);
  return manifests;
}

std::vector<std::string> remote_origins() {
  return {std::string(signin_origin), "https://" + std::string(platform_second_host),
          "https://*." + std::string(platform_domain)};
}

pello::acl::Capability make_capability() {
  pello::acl::Capability capability;
  capability.identifier = "main-capability";
  capability.local = true;
  capability.remote_urls = remote_origins();
  capability.windows = {"main", "quvel-battle-*", "private-*"};
  capability.permissions.emplace_back("core:default");
  for (std::string_view command : page_command_names) {
    capability.permissions.push_back(pello::acl::allow_permission_id(command));
  }
  return capability;
}

pello::Result<pello::acl::AccessAuthority> make_access_authority() {
  // The resolver receives a pointer and a count of one, so the capability has to be a named object
  // that lives through the call.
  const pello::acl::Capability capability = make_capability();
  return pello::acl::resolve_access_authority(make_manifests(), {&capability, 1},
                                              /*has_app_manifest=*/true);
}

}  // namespace quvel::config
