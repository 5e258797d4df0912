#include "shared_signin/vault.h"

#include <memory>

#include <libsecret/secret.h>

#include "unicode_text.h"

namespace shared_signin {
namespace {

constexpr const char* kLabel = "quvel.desktop.signin (shared)";

const SecretSchema* entry_schema() {
  static const SecretSchema schema = {"org.freedesktop.Secret.Generic",
                                      SECRET_SCHEMA_DONT_MATCH_NAME,
                                      {
                                          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"username", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
struct ValueUnref {
  void operator()(SecretValue* v) const { secret_value_unref(v); }
};
struct TableUnref {
  void operator()(GHashTable* t) const { g_hash_table_unref(t); }
};
struct ObjectUnref {
  void operator()(gpointer o) const { g_object_unref(o); }
};
struct ObjectListFree {
  void operator()(GList* l) const { g_list_free_full(l, g_object_unref); }
};
using Attributes = std::unique_ptr<GHashTable, TableUnref>;

// The message of a failed call; frees the error.
std::string failure_text(GError* error, const char* fallback) {
  std::unique_ptr<GError, ErrorFree> owned(error);
  return owned && owned->message != nullptr ? std::string(owned->message) : std::string(fallback);
}

// The two attributes that the entry is found by.
Result<Attributes, std::string> entry_attributes(const VaultTarget& target) {
  auto entry = vault_entry(target);
  if (!entry.ok()) return Failure{entry.error()};
  return Attributes(secret_attributes_build(entry_schema(), "service", entry.value().service.c_str(), "username",
                                            entry.value().user.c_str(), nullptr));
}

// The first item gets the secret (the one a lookup finds), the others go.
Result<Done, std::string> replace_secret(GList* items, SecretValue* value) {
  GError* error = nullptr;
  if (!secret_item_set_secret_sync(SECRET_ITEM(items->data), value, nullptr, &error)) {
    return Failure{failure_text(error, "credential store write failed")};
  }
  for (GList* extra = items->next; extra != nullptr; extra = extra->next) {
    if (!secret_item_delete_sync(SECRET_ITEM(extra->data), nullptr, &error)) {
      return Failure{failure_text(error, "credential store write failed")};
    }
  }
  return Done{};
}

}  // namespace

VaultTarget vault_target() { return VaultTarget{"quvel.desktop.signin", "shared"}; }

Result<VaultEntry, std::string> vault_entry(const VaultTarget& target) {
  if (target.service.empty() || target.user.empty()) {
    return Failure{std::string("credential entry needs a service and a user name")};
  }
  return VaultEntry{target.service, target.user};
}

Result<std::optional<std::string>, std::string> vault_read_secret(const VaultTarget& target) {
  auto attributes = entry_attributes(target);
  if (!attributes.ok()) return Failure{attributes.error()};
  GError* error = nullptr;
  std::unique_ptr<SecretValue, ValueUnref> value(
      secret_password_lookupv_binary_sync(entry_schema(), attributes.value().get(), nullptr, &error));
  if (error != nullptr) return Failure{failure_text(error, "credential store lookup failed")};
  if (!value) return std::optional<std::string>();
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  std::string text(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0);
  if (!is_valid_utf8(text)) return Failure{std::string("stored secret is not valid UTF-8")};
  return std::optional<std::string>(std::move(text));
}

Result<std::optional<SharedRecord>, std::string> read_shared_record(const VaultTarget& target) {
  auto secret = vault_read_secret(target);
  if (!secret.ok()) return Failure{secret.error()};
  if (!secret.value()) return std::optional<SharedRecord>();
  return record_from_json(*secret.value());
}

Result<Done, std::string> vault_write(const VaultTarget& target, std::string_view text) {
  auto attributes = entry_attributes(target);
  if (!attributes.ok()) return Failure{attributes.error()};
  std::unique_ptr<SecretValue, ValueUnref> value(
      secret_value_new(text.data(), static_cast<gssize>(text.size()), "text/plain"));
  GError* error = nullptr;
  std::unique_ptr<SecretService, ObjectUnref> service(
      secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error));
  if (!service) return Failure{failure_text(error, "credential store unreachable")};
  // Items of siblings may carry another schema name: a lookup finds them, so the write must too.
  std::unique_ptr<GList, ObjectListFree> items(secret_service_search_sync(
      service.get(), entry_schema(), attributes.value().get(),
      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK), nullptr, &error));
  if (error != nullptr) return Failure{failure_text(error, "credential store search failed")};
  if (items) return replace_secret(items.get(), value.get());
  if (!secret_service_store_sync(service.get(), entry_schema(), attributes.value().get(), SECRET_COLLECTION_DEFAULT,
                                 kLabel, value.get(), nullptr, &error)) {
    return Failure{failure_text(error, "credential store write failed")};
  }
  return Done{};
}

Result<Done, std::string> vault_delete(const VaultTarget& target) {
  auto attributes = entry_attributes(target);
  if (!attributes.ok()) return Failure{attributes.error()};
  GError* error = nullptr;
  // FALSE without an error means there was nothing to delete.
  secret_password_clearv_sync(entry_schema(), attributes.value().get(), nullptr, &error);
  if (error != nullptr) return Failure{failure_text(error, "credential store delete failed")};
  return Done{};
}

}  // namespace shared_signin
