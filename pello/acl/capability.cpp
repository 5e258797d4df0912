/*
 * Turns capabilities into the table that command checks read. For each capability, an Expander
 * follows the permission references through the manifests and gathers commands and scopes per
 * namespace, while grants_of makes template grants from its windows, webviews and origins.
 * resolve_access_authority joins the two, filing copies of the templates under the key of each
 * allowed or denied command. Compiled patterns and scope numbering are shared across capabilities,
 * while expansion state starts afresh for each. The first error abandons the whole result, so no
 * partial table is returned.
 */
#include "pello/acl/capability.h"

#include <algorithm>
#include <set>
#include <utility>

#include "pello/url/origin_pattern.h"

namespace pello::acl {
namespace {

constexpr std::string_view kCorePrefix = "core:";

// Keeps first-seen order and drops repeats, so two permissions of one capability that allow the
// same command yield one set of grants, not two.
void append_unique(std::vector<std::string>& list, const std::string& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// What one capability's permissions come to in one namespace.
struct NamespaceShare {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  std::map<std::string, ResolvedScope> command_scopes;  // by command name
  ResolvedScope global_scope;
  bool has_global_scope = false;
};

void add_scope(ResolvedScope& into, const Permission& permission) {
  if (permission.scope_allow) {
    into.allow.insert(into.allow.end(), permission.scope_allow->begin(), permission.scope_allow->end());
  }
  if (permission.scope_deny) {
    into.deny.insert(into.deny.end(), permission.scope_deny->begin(), permission.scope_deny->end());
  }
}

bool applies_here(const Permission& permission) {
  if (!permission.platforms) return true;
  const auto& list = *permission.platforms;
  return std::find(list.begin(), list.end(), TargetPlatform::Linux) != list.end();
}

class Expander {
 public:
  explicit Expander(const ManifestMap& manifests) : manifests_(manifests) {}

  // A reference as a capability writes it.
  Result<Ok> expand_reference(std::string_view reference) {
    // Splitting at the last colon lets namespace keys hold colons themselves:
    // "core:window:default" gives namespace "core:window" and name "default".
    const auto colon = reference.rfind(':');
    if (colon == std::string_view::npos) return expand_in(std::string(kAppManifestKey), reference);
    return expand_in(std::string(reference.substr(0, colon)), reference.substr(colon + 1));
  }

  std::map<std::string, NamespaceShare>& shares() { return shares_; }

 private:
  Result<Ok> expand_in(const std::string& ns, std::string_view name) {
    const auto manifest = manifests_.find(ns);
    if (manifest == manifests_.end()) {
      return Err{"unknown permission namespace \"" + ns + "\""};
    }
    // Marked before expansion, so sets that refer to each other in a cycle end here, and a
    // permission reached by two paths adds its scope values only once.
    if (!visited_.insert(ns + ":" + std::string(name)).second) return Ok{};

    const PermissionManifest& m = manifest->second;
    // The default set wins over a permission named "default"; without one, the name goes through
    // the ordinary lookups, where a permission hides a set of the same name.
    if (name == "default" && m.default_set) return expand_group(ns, *m.default_set);
    if (const auto p = m.permissions.find(std::string(name)); p != m.permissions.end()) {
      add_permission(ns, p->second);
      return Ok{};
    }
    if (const auto s = m.permission_sets.find(std::string(name)); s != m.permission_sets.end()) {
      return expand_group(ns, s->second);
    }
    return Err{"unknown permission \"" + ns + ":" + std::string(name) + "\""};
  }

  Result<Ok> expand_group(const std::string& ns, const PermissionGroup& group) {
    for (const std::string& member : group.permissions) {
      // A member without a colon belongs to the set's own namespace, whereas expand_reference
      // would look for it in the application's manifest.
      Result<Ok> done = member.find(':') == std::string::npos ? expand_in(ns, member) : expand_reference(member);
      if (!done) return done;
    }
    return Ok{};
  }

  void add_permission(const std::string& ns, const Permission& permission) {
    // A permission for other platforms still counts as found, so naming it is no error; it just
    // contributes nothing.
    if (!applies_here(permission)) return;
    NamespaceShare& share = shares_[ns];
    for (const std::string& c : permission.commands_allow) append_unique(share.allow, c);
    for (const std::string& c : permission.commands_deny) append_unique(share.deny, c);
    const bool scoped = permission.scope_allow || permission.scope_deny;
    if (!scoped) return;
    // A scope on a permission that names no commands applies to the whole namespace instead of to
    // single commands.
    if (permission.commands_allow.empty() && permission.commands_deny.empty()) {
      add_scope(share.global_scope, permission);
      share.has_global_scope = true;
      return;
    }
    for (const std::string& c : permission.commands_allow) {
      add_scope(share.command_scopes[c], permission);
    }
  }

  const ManifestMap& manifests_;
  std::set<std::string> visited_;
  std::map<std::string, NamespaceShare> shares_;
};

// Compiles each remote pattern text once for the whole table.
class PatternCache {
 public:
  Result<url::UrlPattern> remote(const std::string& source) {
    if (const auto hit = cache_.find(source); hit != cache_.end()) return hit->second;
    Result<url::UrlPattern> compiled = url::parse_remote_url_pattern(source);
    if (!compiled) return Err{"remote origin \"" + source + "\": " + compiled.error()};
    cache_.emplace(source, compiled.value());
    return compiled;
  }

 private:
  std::map<std::string, url::UrlPattern> cache_;
};

// Every grant carries the same label patterns and differs only in its origin rule. With local
// false and no remote URLs the list is empty.
Result<std::vector<CommandGrant>> grants_of(const Capability& capability, PatternCache& cache) {
  CommandGrant base;
  for (const std::string& w : capability.windows) base.window_patterns.emplace_back(w);
  for (const std::string& w : capability.webviews) base.webview_patterns.emplace_back(w);

  std::vector<CommandGrant> grants;
  if (capability.local) grants.push_back(base);
  for (const std::string& source : capability.remote_urls) {
    Result<url::UrlPattern> pattern = cache.remote(source);
    if (!pattern) return Err{pattern.take_error()};
    CommandGrant grant = base;
    grant.origin_rule.kind = OriginRule::Kind::Remote;
    grant.origin_rule.source = source;
    grant.origin_rule.pattern = std::move(pattern.value());
    grants.push_back(std::move(grant));
  }
  return grants;
}

void merge_scope(ResolvedScope& into, const ResolvedScope& from) {
  into.allow.insert(into.allow.end(), from.allow.begin(), from.allow.end());
  into.deny.insert(into.deny.end(), from.deny.begin(), from.deny.end());
}

}  // namespace

std::string command_key(std::string_view namespace_key, std::string_view command) {
  // For example, "core:window" and "close" give "plugin:window|close". The key "core" has no
  // colon, so it is not shortened.
  if (namespace_key == kAppManifestKey) return std::string(command);
  std::string_view group = namespace_key;
  if (group.starts_with(kCorePrefix)) group.remove_prefix(kCorePrefix.size());
  std::string key = "plugin:";
  key.append(group);
  key.push_back('|');
  key.append(command);
  return key;
}

Result<AccessAuthority> resolve_access_authority(ManifestMap manifests, std::span<const Capability> capabilities,
                                                 bool has_app_manifest) {
  AccessAuthority authority;
  authority.has_app_manifest = has_app_manifest;
  PatternCache cache;
  std::uint64_t next_scope_id = 1;

  for (const Capability& capability : capabilities) {
    // A new Expander per capability keeps the commands of one from being granted to the windows
    // and origins of another.
    Expander expander(manifests);
    for (const std::string& reference : capability.permissions) {
      Result<Ok> done = expander.expand_reference(reference);
      if (!done) return Err{"capability \"" + capability.identifier + "\": " + done.error()};
    }
    Result<std::vector<CommandGrant>> grants = grants_of(capability, cache);
    if (!grants) return Err{"capability \"" + capability.identifier + "\": " + grants.error()};

    for (const auto& [ns, share] : expander.shares()) {
      for (const std::string& command : share.allow) {
        // Copied for each command, because the scope id set below must not spread to the
        // capability's other commands.
        std::vector<CommandGrant> these = grants.value();
        if (const auto s = share.command_scopes.find(command); s != share.command_scopes.end()) {
          // One id covers all of this capability's grants for the command: local pages plus two
          // remote URLs make three grants sharing it. Another capability that scopes the same
          // command gets its own id.
          const std::uint64_t id = next_scope_id++;
          authority.command_scopes.emplace(id, s->second);
          for (CommandGrant& g : these) g.scope_id = id;
        }
        auto& list = authority.command_grants[command_key(ns, command)];
        list.insert(list.end(), std::make_move_iterator(these.begin()), std::make_move_iterator(these.end()));
      }
      for (const std::string& command : share.deny) {
        auto& list = authority.command_denials[command_key(ns, command)];
        list.insert(list.end(), grants.value().begin(), grants.value().end());
      }
      if (share.has_global_scope) merge_scope(authority.global_scopes[ns], share.global_scope);
    }
  }
  // Moved only after the loop, since each Expander reads the manifests by reference.
  authority.manifests = std::move(manifests);
  return authority;
}

}  // namespace pello::acl
