// The access decision over the application's own tables, for any origin, labels and command
// name: a verdict always comes, it is refused exactly when it says why, and every grant it gives
// is one of the command's own grants that fits the caller.
#include <algorithm>

#include "config/acl/access_tables.h"
#include "fuzz_input.h"
#include "pello/acl/access_check.h"
#include "pello/url/url.h"

using namespace quvel::fuzz;
namespace acl = pello::acl;

namespace {

// Builds the tables on the first call and returns the same object from then on. The entry point
// compares grants by address, which works only while both sides refer to this one table.
const acl::AccessAuthority& authority() {
  static const acl::AccessAuthority table = [] {
    auto made = quvel::config::make_access_authority();
    if (!made.ok()) fail("the access tables resolve");
    return std::move(made.value());
  }();
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first three lines are the address and the two labels; the command takes all that is left,
  // line breaks included.
  const auto [address, window, webview, command] = fields<4>(as_text(data, size));
  const acl::Origin origin = acl::classify_origin(address);
  check(acl::is_local_origin(address) == (origin.kind == acl::Origin::Kind::Local), "origin kinds agree");

  const auto verdict = acl::decide_command_access(authority(), command, window, webview, origin);
  check(verdict.allowed == verdict.refusal.empty(), "refused exactly when a reason is given");
  if (!verdict.allowed) check(verdict.refusal == acl::not_allowed_message(command), "the refusal text");
  check(verdict.builtin == command.starts_with(acl::kPluginPrefix), "builtin names start with plugin:");
  if (!verdict.builtin) check(verdict.group.empty() && verdict.command == command, "application names whole");

  // A missing entry is no failure by itself: an allowed verdict may hold no grants, for example
  // for a local page's application command when the tables have no application manifest.
  const auto entry = authority().command_grants.find(command);
  for (const acl::CommandGrant* grant : verdict.grants) {
    // A failed check aborts, so entry is dereferenced below only when it was found.
    check(entry != authority().command_grants.end(), "grants only for a listed command");
    const auto& own = entry->second;
    // Compares addresses, not contents, so an equal copy of a grant would fail.
    check(std::any_of(own.begin(), own.end(), [&](const acl::CommandGrant& g) { return &g == grant; }),
          "a grant is one of the command's own");
    check((grant->origin_rule.kind == acl::OriginRule::Kind::Local) == (origin.kind == acl::Origin::Kind::Local),
          "a grant's origin rule fits the origin's kind");
    if (origin.kind == acl::Origin::Kind::Remote) {
      // Repeats the match on a freshly parsed address. Reading through pattern relies on the
      // access check dropping remote rules that have none.
      auto parsed = pello::url::parse(address);
      check(parsed.ok(), "a remote grant only for an address that parses");
      auto fits = grant->origin_rule.pattern->test(parsed.value());
      check(fits.ok() && fits.value(), "a remote grant's pattern fits the address");
    }
  }
  return 0;
}
