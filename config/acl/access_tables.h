// The application's access tables: its own manifest, the shell's core permission sets, the
// capability that grants them, and the resolved AccessAuthority.
#pragma once

#include <string>
#include <vector>

#include "pello/acl/authority.h"
#include "pello/acl/capability.h"
#include "pello/common/result.h"

namespace quvel::config {

// "__app-acl__" (the allow-/deny- pair of every page command), "core" and the nine "core:<group>"
// manifests.
pello::acl::ManifestMap make_manifests();

// The https origins granted beside the local pages: the panel origin, the platform's second host
// and every subdomain of the platform's domain.
std::vector<std::string> remote_origins();

// Windows "main", "quvel-battle-*", "private-*"; local pages and the remote origins;
// "core:default" and the allow- permission of each page command.
pello::acl::Capability make_capability();

// The resolved table. Fails only if a constant pattern does not compile, which the tests rule out.
pello::Result<pello::acl::AccessAuthority> make_access_authority();

}  // namespace quvel::config
