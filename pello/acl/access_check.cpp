/*
 * Decides whether a command called from a given window, webview and origin may run.
 * decide_command_access asks check_command_access, which consults the denials and then hands the
 * command's grants to filter_grants to keep those that fit the caller; the verdict adds the split
 * name and any refusal text. The grant pointers refer into the authority's own vectors, so the
 * authority must outlive the verdict and stay unchanged while they are in use.
 */
#include "pello/acl/access_check.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "pello/url/url.h"

namespace pello::acl {
namespace {

using GrantMap = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

// Exact, case-sensitive look-up of the whole name.
const std::vector<CommandGrant>* lookup_command(const GrantMap& map, std::string_view command) {
  const auto entry = map.find(command);
  return entry == map.end() ? nullptr : &entry->second;
}

bool any_fits(const std::vector<url::GlobPattern>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [label](const url::GlobPattern& p) { return url::match_glob(p, label); });
}

// The caller's address, parsed once per check and only when a remote rule asks for it.
class CallerAddress {
 public:
  explicit CallerAddress(const Origin& origin) : origin_(origin) {}

  const url::Url* get() {
    if (!parsed_) {
      parsed_ = true;
      if (auto result = url::parse(origin_.url); result.ok()) url_ = std::move(result.value());
    }
    return url_ ? &*url_ : nullptr;
  }

 private:
  const Origin& origin_;
  // Records the attempt, not the success: an address that fails to parse is not parsed again for
  // the next grant.
  bool parsed_ = false;
  std::optional<url::Url> url_;
};

// Local rules fit only local origins, and the others only remote origins whose address matches. A
// remote rule without a pattern fits nothing. The address is asked for last, so local rules cost
// no parse.
bool origin_fits(const OriginRule& rule, const Origin& origin, CallerAddress& address) {
  if (rule.kind == OriginRule::Kind::Local) return origin.kind == Origin::Kind::Local;
  if (origin.kind != Origin::Kind::Remote || !rule.pattern) return false;
  const url::Url* url = address.get();
  if (url == nullptr) return false;
  // A match that could not be worked out does not fit.
  const Result<bool, url::MatchError> fits = rule.pattern->test(*url);
  return fits.ok() && fits.value();
}

}  // namespace

std::vector<const CommandGrant*> filter_grants(const std::vector<CommandGrant>& grants, std::string_view window_label,
                                               std::string_view webview_label, const Origin& origin) {
  std::vector<const CommandGrant*> fitting;
  CallerAddress address(origin);
  for (const CommandGrant& grant : grants) {
    if (!origin_fits(grant.origin_rule, origin, address)) continue;
    // One matching label is enough: a grant for the window covers a webview whose own label
    // matches nothing. With both lists empty the grant fits no caller, since any_of over an empty
    // range is false.
    if (any_fits(grant.webview_patterns, webview_label) || any_fits(grant.window_patterns, window_label)) {
      fitting.push_back(&grant);
    }
  }
  return fitting;
}

std::string not_allowed_message(std::string_view command) {
  std::string text = "Command ";
  text.append(command);
  text.append(" not allowed by ACL");
  return text;
}

std::vector<const CommandGrant*> check_command_access(const AccessAuthority& authority, std::string_view command,
                                                      std::string_view window_label, std::string_view webview_label,
                                                      const Origin& origin) {
  // The name alone counts: a denial entry yields no grants for any window, webview or origin, even
  // if its list is empty.
  if (lookup_command(authority.command_denials, command) != nullptr) return {};
  const std::vector<CommandGrant>* grants = lookup_command(authority.command_grants, command);
  if (grants == nullptr) return {};
  return filter_grants(*grants, window_label, webview_label, origin);
}

AccessVerdict decide_command_access(const AccessAuthority& authority, std::string_view command,
                                    std::string_view window_label, std::string_view webview_label,
                                    const Origin& origin) {
  AccessVerdict verdict;
  verdict.grants = check_command_access(authority, command, window_label, webview_label, origin);
  const CommandName name = split_command_name(command);
  verdict.builtin = name.builtin;
  verdict.group = std::string(name.group);
  verdict.command = std::string(name.command);

  // Without a manifest of its own, the application's local pages reach its commands unchecked.
  const bool skip_check = !name.builtin && origin.kind == Origin::Kind::Local && !authority.has_app_manifest;
  // An allowed verdict can have an empty grants list, through skip_check or the channel fetch
  // command, so callers must read allowed and not infer it from grants.
  verdict.allowed = skip_check || command == kChannelFetchCommand || !verdict.grants.empty();
  if (!verdict.allowed) verdict.refusal = not_allowed_message(command);
  return verdict;
}

}  // namespace pello::acl
