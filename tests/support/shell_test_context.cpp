/*
 * Builds an access table and the application data around it, and returns both in one context. The
 * same command list feeds the manifest, which declares the commands, and the capability, which
 * grants them, so a command added to the list gets both. Resolving joins the two and has to
 * succeed before the context is filled in.
 */
#include "tests/support/shell_test_context.h"

#include <cstdio>
#include <cstdlib>

#include "pello/acl/capability.h"
#include "pello/acl/core_permissions.h"
#include "pello/js/global_api.h"

namespace pello_test {

pello::AppContext shell_test_context(pello::AssetTable pages) {
  pello::acl::ManifestMap manifests;
  manifests.emplace(pello::acl::kAppManifestKey, pello::acl::command_pairs_manifest(kTestCommands));
  pello::acl::add_core_manifests(manifests);

  pello::acl::Capability capability;
  capability.identifier = "test-capability";
  capability.local = true;
  capability.remote_urls = {std::string(kTestOrigin), std::string(kTestWildcardOrigin)};
  capability.windows = {"main", "peer-*"};
  capability.permissions.emplace_back("core:default");
  for (std::string_view command : kTestCommands)
    capability.permissions.push_back(pello::acl::allow_permission_id(command));

  // The manifests are moved away here, so every one of them must be added before this call. The
  // braces pass the single capability as a pointer and a count of 1.
  auto authority = pello::acl::resolve_access_authority(std::move(manifests), {&capability, 1}, true);
  if (!authority) {
    std::fprintf(stderr, "test access table: %s\n", authority.error().c_str());
    std::abort();
  }

  pello::AppContext context;
  context.app_config.product_name = std::string(kTestAppName);
  context.app_config.version = std::string(kTestAppVersion);
  context.app_config.identifier = std::string(kTestAppIdentifier);
  context.app_config.pages_dir = "pages";
  context.app_config.with_global_api = true;
  context.package_info.name = std::string(kTestAppName);
  context.package_info.version = *pello::parse_semver(kTestAppVersion);
  context.access_authority = std::move(authority.value());
  context.asset_table = std::move(pages);
  context.global_api_scripts = {pello::global_api_script()};
  return context;
}

}  // namespace pello_test
