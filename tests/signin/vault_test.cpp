// The credential store against a real Secret Service (gnome-keyring on a private session bus).
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include "shared_signin/record.h"
#include "shared_signin/vault.h"
#include "test_support.h"

extern char** environ;

namespace {

using namespace shared_signin;

const std::string kToken = "rt-0123456789abcdef/+=";

// Same attributes as the shared entry but under another schema name. With SECRET_SCHEMA_NONE
// libsecret also stores and matches that name, so this schema finds just the items written under
// it. The null entry ends the attribute list.
const SecretSchema kSiblingSchema = {"org.example.Sibling",
                                     SECRET_SCHEMA_NONE,
                                     {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      {"username", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                     0,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr};

// A sibling that stores through the command-line client: no schema name, the secret on standard input.
bool store_with_secret_tool(const std::string& text) {
  const std::string input = signin_test::make_temp_dir() + "/secret";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the child opens it.
  std::ofstream(input, std::ios::binary) << text;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  const char* argv[] = {"secret-tool",          "store",    "--label=sibling", "service",
                        "quvel.desktop.signin", "username", "shared",          nullptr};
  pid_t pid = -1;
  // Searches PATH for the client, unlike the spawn helper in the test support. The cast is needed
  // because the interface takes non-const pointers; the strings are not modified.
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Stores through libsecret directly, bypassing vault_write, so the tests can see how the vault
// code treats an item it did not create.
bool store_with_sibling_schema(const std::string& text) {
  GError* error = nullptr;
  const bool stored =
      secret_password_store_sync(&kSiblingSchema, SECRET_COLLECTION_DEFAULT, "sibling", text.c_str(), nullptr, &error,
                                 "service", "quvel.desktop.signin", "username", "shared", nullptr);
  if (error != nullptr) g_error_free(error);
  return stored;
}

struct StoredItem {
  std::string label;
  std::string secret;
};

// Every item of the default collection that carries the entry's two attributes, whatever else it carries.
std::vector<StoredItem> items_of_the_entry() {
  // Goes through the collection and not through vault_read_secret, which returns a single secret
  // and so could not show duplicates.
  std::vector<StoredItem> out;
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  // A fatal ASSERT needs a function returning void, so this one records the failure and returns
  // early by hand.
  EXPECT_NE(service, nullptr);
  if (service == nullptr) return out;
  // The items must be loaded along with the collection; without that flag the list below would not
  // be filled.
  SecretCollection* collection = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                  SECRET_COLLECTION_LOAD_ITEMS, nullptr, &error);
  EXPECT_NE(collection, nullptr) << (error != nullptr ? error->message : "");
  GList* items = collection != nullptr ? secret_collection_get_items(collection) : nullptr;
  for (GList* l = items; l != nullptr; l = l->next) {
    SecretItem* item = SECRET_ITEM(l->data);
    GHashTable* attrs = secret_item_get_attributes(item);
    auto* svc = static_cast<const char*>(g_hash_table_lookup(attrs, "service"));
    auto* user = static_cast<const char*>(g_hash_table_lookup(attrs, "username"));
    // Both pointers belong to the attribute table, which is therefore released at the end of the
    // loop body. An item lacking either attribute is passed over before a string is built from a
    // null pointer.
    if (svc != nullptr && user != nullptr && std::string(svc) == "quvel.desktop.signin" &&
        std::string(user) == "shared") {
      StoredItem stored;
      gchar* label = secret_item_get_label(item);
      stored.label = label != nullptr ? label : "";
      g_free(label);
      // Loading the collection's items does not bring their secrets, so each matching item fetches
      // its own.
      EXPECT_TRUE(secret_item_load_secret_sync(item, nullptr, nullptr));
      if (SecretValue* value = secret_item_get_secret(item)) {
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        // Copies by length, since a secret may contain zero bytes.
        stored.secret.assign(bytes, length);
        secret_value_unref(value);
      }
      out.push_back(std::move(stored));
    }
    g_hash_table_unref(attrs);
  }
  // The list and a reference to each item belong to the caller, so both are released together.
  g_list_free_full(items, g_object_unref);
  if (collection != nullptr) g_object_unref(collection);
  g_object_unref(service);
  if (error != nullptr) g_error_free(error);
  return out;
}

class Vault : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(signin_test::in_private_env() && signin_test::env_has_secrets())
        << "needs the private environment with a Secret Service";
    // Clears what an earlier run left behind, and stops the test early if the store does not
    // answer.
    ASSERT_TRUE(vault_delete(target_).ok());
  }
  void TearDown() override { (void)vault_delete(target_); }

  // Gives the text as stored, with no check that it is a record. None stands for an absent entry;
  // a failed read also gives none but is recorded as a test failure.
  std::optional<std::string> stored() {
    auto secret = vault_read_secret(target_);
    EXPECT_TRUE(secret.ok());
    return secret.ok() ? secret.value() : std::nullopt;
  }

  VaultTarget target_ = vault_target();
};

// Programs that share the sign-in find the entry by these two values. Changing either would make
// this code look for a different entry.
TEST_F(Vault, TargetNamesAreFixed) {
  EXPECT_EQ(target_.service, "quvel.desktop.signin");
  EXPECT_EQ(target_.user, "shared");
}

TEST_F(Vault, WriteReadReplaceDelete) {
  auto none = read_shared_record(target_);
  ASSERT_TRUE(none.ok());
  // Absence is a successful read with an empty optional, which callers must keep apart from a
  // failed read.
  EXPECT_FALSE(none.value().has_value());

  auto record = new_shared_record("user_1", kToken);
  ASSERT_TRUE(record);
  ASSERT_TRUE(vault_write(target_, record_to_json(*record)).ok());
  auto back = read_shared_record(target_);
  ASSERT_TRUE(back.ok());
  ASSERT_TRUE(back.value().has_value());
  EXPECT_EQ(back.value()->user_id, "user_1");
  EXPECT_EQ(back.value()->refresh_token, kToken);
  EXPECT_EQ(back.value()->updated_at, record->updated_at);

  // A second write replaces the secret of the one entry.
  SharedRecord other{1, "user_2", kToken + "x", 5};
  ASSERT_TRUE(vault_write(target_, record_to_json(other)).ok());
  back = read_shared_record(target_);
  ASSERT_TRUE(back.ok() && back.value().has_value());
  EXPECT_EQ(back.value()->user_id, "user_2");
  // The timestamp 5 differs clearly from the current time set by new_shared_record, so it can only
  // come from the second write.
  EXPECT_EQ(back.value()->updated_at, 5);

  ASSERT_TRUE(vault_delete(target_).ok());
  back = read_shared_record(target_);
  ASSERT_TRUE(back.ok());
  EXPECT_FALSE(back.value().has_value());
  EXPECT_TRUE(vault_delete(target_).ok()) << "deleting a missing entry is success";
}

TEST_F(Vault, StoredTextsReadByTheAcceptanceRulesAndStayStored) {
  // The token contains no quote or backslash, so plain quotes around it make a valid JSON string.
  const std::string tok = "\"" + kToken + "\"";
  // Objects may have their keys in any order and carry unknown ones, and the array form with three
  // elements is accepted while the one with five is not. The version must be the integer 1: both 2
  // and 1.0 are refused. A repeated key is refused even when both values agree. A newline may
  // follow the record, but a stray full stop may not.
  const std::pair<std::string, bool> cases[] = {
      {R"({"updated_at":3,"refresh_token":)" + tok + R"(,"user_id":"u","v":1,"x":{"y":[1,2]}})", true},
      {R"([1,"u",)" + tok + "]", true},
      {R"([1,"u",)" + tok + ",3,4]", false},
      {R"({"v":2,"user_id":"u","refresh_token":)" + tok + "}", false},
      {R"({"v":1.0,"user_id":"u","refresh_token":)" + tok + "}", false},
      {R"({"v":1,"user_id":"u","user_id":"u","refresh_token":)" + tok + "}", false},
      {R"({"v":1,"user_id":"u","refresh_token":)" + tok + "}\n", true},
      {R"({"v":1,"user_id":"u","refresh_token":)" + tok + "}.", false},
      {"", false},
  };
  for (const auto& [text, valid] : cases) {
    ASSERT_TRUE(vault_write(target_, text).ok());
    auto read = read_shared_record(target_);
    // Text that is not a valid record is no error: the read succeeds and reports no record. Only
    // the flag in the case table decides between the two.
    ASSERT_TRUE(read.ok()) << text;
    EXPECT_EQ(read.value().has_value(), valid) << text;
    // Holds for the refused texts too. Reading leaves an invalid entry in place; removing it is
    // left to sign-out.
    EXPECT_EQ(stored(), text) << "reading never changes the store";
  }
}

TEST_F(Vault, SecretsOfAnyBytesNeverCrash) {
  // Not UTF-8: the store's failure, not absent.
  for (const std::string& bytes :
       {std::string("\xFF\xFE"), std::string("{\"v\":1,\xC3}"), std::string("\xED\xA0\x80")}) {
    // 0xFF cannot occur in UTF-8, 0xC3 needs a continuation byte where a brace follows, and ED A0
    // 80 would encode the surrogate U+D800. The write accepts all three, so the failure has to
    // come from the read.
    ASSERT_TRUE(vault_write(target_, bytes).ok());
    EXPECT_FALSE(read_shared_record(target_).ok());
  }
  for (const std::string& text : {std::string("\xC3\xBC"), std::string("{\0}", 3), std::string(100000, '{')}) {
    // These texts are valid UTF-8 but not records, so they read as absent. The explicit length 3
    // keeps the zero byte inside the string, and the 100000 open braces would exhaust the stack of
    // a parser that recursed without a depth limit.
    ASSERT_TRUE(vault_write(target_, text).ok());
    auto read = read_shared_record(target_);
    ASSERT_TRUE(read.ok());
    EXPECT_FALSE(read.value().has_value());
  }
  // The fixed seed produces the same inputs on each run, so a failure can be repeated.
  std::mt19937 rng(12345);
  for (int i = 0; i < 60; ++i) {
    // Lengths run from 0 to 47 bytes.
    std::string bytes(rng() % 48, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() % 256);
    ASSERT_TRUE(vault_write(target_, bytes).ok());
    auto read = read_shared_record(target_);
    // Random bytes may or may not be UTF-8, so both an error and an absent record are fine. Only a
    // record made out of noise would be wrong.
    EXPECT_FALSE(read.ok() && read.value().has_value());
  }
}

// The entry is found by its two attributes alone, whatever schema name a sibling wrote it under.
TEST_F(Vault, EntryIsSharedAcrossSchemaNames) {
  SharedRecord r{1, "sib", kToken, 9};
  ASSERT_TRUE(store_with_sibling_schema(record_to_json(r)));
  auto read = read_shared_record(target_);
  ASSERT_TRUE(read.ok() && read.value().has_value());
  EXPECT_EQ(read.value()->user_id, "sib");

  // Our write replaces the sibling's secret instead of adding an item beside it.
  SharedRecord ours{1, "ours", kToken, 10};
  ASSERT_TRUE(vault_write(target_, record_to_json(ours)).ok());
  auto items = items_of_the_entry();
  // The count covers items of any schema name, so a second item beside the sibling's would show up
  // here.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].secret, record_to_json(ours));
  read = read_shared_record(target_);
  ASSERT_TRUE(read.ok() && read.value().has_value());
  EXPECT_EQ(read.value()->user_id, "ours");

  ASSERT_TRUE(vault_delete(target_).ok());
  // Looks with the sibling's own schema, which would still find an item that a delete limited to
  // our schema name had left.
  gchar* left = secret_password_lookup_sync(&kSiblingSchema, nullptr, nullptr, "service", "quvel.desktop.signin",
                                            "username", "shared", nullptr);
  EXPECT_EQ(left, nullptr) << "delete removes the sibling's item too";
  // Accepts null, which is the expected case here.
  secret_password_free(left);
}

// Turns with a sibling that uses the command-line client: each reads what the other wrote last.
TEST_F(Vault, WritesAlternateWithASiblingWithoutSchemaName) {
  // Each text has its own user and timestamp, so a stale read can be told from a current one at
  // every turn.
  const std::string first = record_to_json(SharedRecord{1, "sib_1", kToken, 1});
  const std::string ours = record_to_json(SharedRecord{1, "ours", kToken, 2});
  const std::string second = record_to_json(SharedRecord{1, "sib_2", kToken, 3});

  ASSERT_TRUE(store_with_secret_tool(first));
  EXPECT_EQ(stored(), first);
  ASSERT_TRUE(vault_write(target_, ours).ok());
  auto items = items_of_the_entry();
  // The client's item has no schema name at all, and our write still has to replace it.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].secret, ours);

  ASSERT_TRUE(store_with_secret_tool(second));
  auto read = read_shared_record(target_);
  ASSERT_TRUE(read.ok() && read.value().has_value());
  EXPECT_EQ(read.value()->user_id, "sib_2") << "the sibling's update is not lost";
  EXPECT_EQ(read.value()->updated_at, 3);
}

// Items left by several siblings under different schema names: one write leaves one item, ours.
TEST_F(Vault, WriteLeavesOneItemWhenSeveralMatch) {
  ASSERT_TRUE(store_with_secret_tool("from the command line"));
  ASSERT_TRUE(store_with_sibling_schema("from a sibling"));
  // Precondition of the test: the second store did not replace the first, because the schema name
  // is part of what libsecret matches. With a single item here, the check after the write would
  // prove nothing.
  ASSERT_EQ(items_of_the_entry().size(), 2u);
  const std::string ours = record_to_json(SharedRecord{1, "ours", kToken, 4});
  ASSERT_TRUE(vault_write(target_, ours).ok());
  auto items = items_of_the_entry();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].secret, ours);
  // Also reads through the vault code, to show that it finds the same item that the collection
  // lists.
  EXPECT_EQ(stored(), ours);
}

TEST_F(Vault, ItemCarriesTheTwoAttributesInTheDefaultCollection) {
  ASSERT_TRUE(vault_write(target_, "x").ok());
  // The second write shows that a repeated write updates the item instead of adding one. Neither
  // text is a record, as vault_write stores what it is given without checking it.
  ASSERT_TRUE(vault_write(target_, "y").ok());
  auto items = items_of_the_entry();
  ASSERT_EQ(items.size(), 1u) << "one entry, in the default collection";
  EXPECT_EQ(items[0].label, "quvel.desktop.signin (shared)");
  EXPECT_EQ(items[0].secret, "y");
}

}  // namespace
