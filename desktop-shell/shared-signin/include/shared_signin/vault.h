// The credential-store entry that holds the SharedRecord, reached over the Secret Service.
//
// How the entry is stored binds every sibling application; all of them must do the same:
//  - attributes: "service" = VaultTarget::service, "username" = VaultTarget::user, nothing else
//    looked up;
//  - schema: the generic one, "org.freedesktop.Secret.Generic", matched with
//    SECRET_SCHEMA_DONT_MATCH_NAME, so items written under any schema name with these two
//    attributes are found;
//  - a write gives the new secret to the item that a lookup finds, whatever its schema name, and
//    deletes any further item with the two attributes; only when there is none does it create one,
//    in the default collection (SECRET_COLLECTION_DEFAULT) with the label
//    "quvel.desktop.signin (shared)"; the secret's content type is "text/plain";
//  - a locked collection is unlocked as the Secret Service decides (libsecret's default).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shared_signin/record.h"
#include "shared_signin/result.h"

namespace shared_signin {

struct VaultTarget {
  std::string service;
  std::string user;
};

// service "quvel.desktop.signin", user "shared".
VaultTarget vault_target();

// An opened entry: the names it is looked up by.
struct VaultEntry {
  std::string service;
  std::string user;
};

Result<VaultEntry, std::string> vault_entry(const VaultTarget& target);

// The entry's secret as text, none when there is no entry; a secret that is not UTF-8 is an error.
Result<std::optional<std::string>, std::string> vault_read_secret(const VaultTarget& target);

// A valid record, none (no entry, or a stored text that is not a valid record), or the store's error.
Result<std::optional<SharedRecord>, std::string> read_shared_record(const VaultTarget& target);

// Replaces the entry's secret (leaving exactly one item), or creates the entry when there is none.
Result<Done, std::string> vault_write(const VaultTarget& target, std::string_view text);

// Removes the entry; no entry is success too.
Result<Done, std::string> vault_delete(const VaultTarget& target);

}  // namespace shared_signin
