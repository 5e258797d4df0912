// The access check of every page command: fitting grants, and the whole allow/refuse decision.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pello/acl/authority.h"
#include "pello/acl/command_name.h"
#include "pello/acl/origin.h"

namespace pello::acl {

// The grants of `command` (exact, case-sensitive key) that fit the caller, in table order;
// empty when the command is denied, has no key, or no grant fits. A grant fits when its origin
// rule fits the origin (local only local; remote when the address passes its pattern) and one
// of its webview patterns fits the webview's label or one of its window patterns the window's.
std::vector<const CommandGrant*> check_command_access(const AccessAuthority& authority, std::string_view command,
                                                      std::string_view window_label, std::string_view webview_label,
                                                      const Origin& origin);

// The grants of one command that fit the caller, in order.
std::vector<const CommandGrant*> filter_grants(const std::vector<CommandGrant>& grants, std::string_view window_label,
                                               std::string_view webview_label, const Origin& origin);

struct AccessVerdict {
  bool allowed = false;
  std::vector<const CommandGrant*> grants;  // point into the authority, which outlives them
  std::string refusal;                      // "Command <name> not allowed by ACL" when refused
  bool builtin = false;                     // routing: see CommandName
  std::string group;
  std::string command;
};

// The decision for one page command whose invoke key has already matched: the fitting grants,
// the skip rule for local application commands without an application manifest, the channel
// fetch that needs no grant, and the refusal text. Never fails: any bytes give a verdict.
// Routing of an allowed command is the caller's: builtin -> plugin `group` under `command`
// ("plugin <group> not found" / "Command <command> not found"), else the application's
// handler ("Command <full name> not found").
AccessVerdict decide_command_access(const AccessAuthority& authority, std::string_view command,
                                    std::string_view window_label, std::string_view webview_label,
                                    const Origin& origin);

std::string not_allowed_message(std::string_view command);

}  // namespace pello::acl
