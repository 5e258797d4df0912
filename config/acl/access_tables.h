// The application's access tables: its own manifest, the shell's core permission sets, the
// capability that grants them, and the resolved AccessAuthority.
#pragma once

#include <string>
#include <string_view>

#include "pello/acl/authority.h"
#include "pello/acl/capability.h"
#include "pello/common/result.h"

namespace quvel::config {

// "allow-" or "deny-" followed by the command with every "_" made "-".
std::string allow_permission_id(std::string_view command);
std::string deny_permission_id(std::string_view command);

// "__app-acl__", "core" and the nine "core:<group>" manifests.
pello::acl::ManifestMap make_manifests();

// Windows "main", "quvel-battle-*", "private-*"; local pages and the three platform origins;
// "core:default" and the allow- permission of each application command.
pello::acl::Capability make_capability();

// The resolved table (112 command keys, four grants each). Fails only if a constant pattern
// does not compile, which the tests rule out.
pello::Result<pello::acl::AccessAuthority> make_access_authority();

}  // namespace quvel::config
