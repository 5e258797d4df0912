// Record forms of the permission vocabulary: manifests, permissions and permission groups.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pello::acl {

enum class TargetPlatform { Linux, MacOS, Windows, Android, IOS };

// One permission of a namespace: the commands it allows or denies and its scope values.
struct Permission {
  std::string identifier;
  std::vector<std::string> commands_allow;
  std::vector<std::string> commands_deny;
  std::optional<std::vector<nlohmann::json>> scope_allow;
  std::optional<std::vector<nlohmann::json>> scope_deny;
  std::optional<std::vector<TargetPlatform>> platforms;
  std::optional<std::string> description;  // not kept at run time
  std::optional<std::uint64_t> version;
};

// A named set. A member is a permission identifier of the same manifest, the name of a set of
// the same manifest, or a reference "<namespace key>:<set or permission>" to another manifest.
struct PermissionGroup {
  std::string identifier;
  std::string description;
  std::vector<std::string> permissions;
};

// One permission namespace.
struct PermissionManifest {
  std::optional<PermissionGroup> default_set;
  std::map<std::string, Permission> permissions;  // key == Permission::identifier
  std::map<std::string, PermissionGroup> permission_sets;
  std::optional<nlohmann::json> scope_schema;
};

// Namespace key -> manifest, byte order.
using ManifestMap = std::map<std::string, PermissionManifest>;

// The namespace key of the application's own manifest; a permission named without a namespace
// belongs to it, and its commands are keyed by their bare names.
inline constexpr std::string_view kAppManifestKey = "__app-acl__";

}  // namespace pello::acl
