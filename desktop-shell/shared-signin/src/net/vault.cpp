#include "shared_signin/vault.h"

#include <memory>

#include <libsecret/secret.h>

#include "unicode_text.h"

namespace shared_signin {
namespace {

constexpr const char* kLabel = "quvel.desktop.signin (shared)";

const SecretSchema* entry_schema() {
  static const SecretSchema schema = {
      "org.freedesktop.Secret.Generic",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"username", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
struct ValueUnref {
  void operator()(SecretValue* v) const { secret_value_unref(v); }
};

std::string error_text(GError* error, const char* fallback) {
  return error != nullptr && error->message != nullptr ? std::string(error->message) : std::string(fallback);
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
  auto entry = vault_entry(target);
  if (!entry.ok()) return Failure{entry.error()};
  GError* raw_error = nullptr;
  std::unique_ptr<SecretValue, ValueUnref> value(secret_password_lookup_binary_sync(
      entry_schema(), nullptr, &raw_error, "service", entry.value().service.c_str(), "username",
      entry.value().user.c_str(), nullptr));
  std::unique_ptr<GError, ErrorFree> error(raw_error);
  if (error) return Failure{error_text(error.get(), "credential store lookup failed")};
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
  auto entry = vault_entry(target);
  if (!entry.ok()) return Failure{entry.error()};
  std::unique_ptr<SecretValue, ValueUnref> value(
      secret_value_new(text.data(), static_cast<gssize>(text.size()), "text/plain"));
  GError* raw_error = nullptr;
  gboolean stored = secret_password_store_binary_sync(
      entry_schema(), SECRET_COLLECTION_DEFAULT, kLabel, value.get(), nullptr, &raw_error, "service",
      entry.value().service.c_str(), "username", entry.value().user.c_str(), nullptr);
  std::unique_ptr<GError, ErrorFree> error(raw_error);
  if (!stored || error) return Failure{error_text(error.get(), "credential store write failed")};
  return Done{};
}

Result<Done, std::string> vault_delete(const VaultTarget& target) {
  auto entry = vault_entry(target);
  if (!entry.ok()) return Failure{entry.error()};
  GError* raw_error = nullptr;
  // FALSE without an error means there was nothing to delete.
  secret_password_clear_sync(entry_schema(), nullptr, &raw_error, "service", entry.value().service.c_str(),
                             "username", entry.value().user.c_str(), nullptr);
  std::unique_ptr<GError, ErrorFree> error(raw_error);
  if (error) return Failure{error_text(error.get(), "credential store delete failed")};
  return Done{};
}

}  // namespace shared_signin
