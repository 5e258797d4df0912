/*
 * Files shared objects in a two-level table, by webview label and then by id, with ids drawn from
 * one counter for all webviews. A look-up must match label, id and kind; the kind check is what
 * the unchecked cast in find_resource_as relies on. The table is one per process and has no lock,
 * so calls must stay on one thread.
 */
#include "pello/plugins/resources.h"

#include <map>
#include <utility>
#include <vector>

namespace pello {
namespace {

struct Entry {
  std::string kind;
  std::shared_ptr<void> object;
};

struct Tables {
  ResourceId next = 1;
  std::map<std::string, std::map<ResourceId, Entry>, std::less<>> by_webview;
};

Tables& tables() {
  // Never deleted, so resources still held at exit are not destroyed during static destruction.
  static auto* t = new Tables();
  return *t;
}

}  // namespace

ResourceId add_resource(const std::string& webview_label, std::string kind, std::shared_ptr<void> object) {
  auto& t = tables();
  ResourceId id = t.next++;
  // The unsigned counter wraps to 0 after 4294967295; skipping it means 0 is never handed out as
  // an id.
  if (t.next == 0) t.next = 1;
  t.by_webview[webview_label][id] = Entry{std::move(kind), std::move(object)};
  return id;
}

std::shared_ptr<void> find_resource(const std::string& webview_label, ResourceId id, std::string_view kind) {
  auto& t = tables();
  auto table = t.by_webview.find(webview_label);
  if (table == t.by_webview.end()) return nullptr;
  auto it = table->second.find(id);
  if (it == table->second.end() || it->second.kind != kind) return nullptr;
  // The caller gets a share of the ownership, so the object outlives a close while it is in use.
  return it->second.object;
}

bool close_resource(const std::string& webview_label, ResourceId id) {
  auto& t = tables();
  auto table = t.by_webview.find(webview_label);
  if (table == t.by_webview.end()) return false;
  auto it = table->second.find(id);
  if (it == table->second.end()) return false;
  std::shared_ptr<void> gone = std::move(it->second.object);  // freed after the table is consistent
  table->second.erase(it);
  return true;
}

std::string resource_not_found_text(std::uint64_t rid) { return "resource " + std::to_string(rid) + " not found"; }

void drop_webview_resources(const std::string& webview_label) {
  auto& t = tables();
  auto table = t.by_webview.find(webview_label);
  if (table == t.by_webview.end()) return;
  // Moved out first, so the objects are destroyed on return, when the label is already gone from
  // the table.
  std::map<ResourceId, Entry> gone = std::move(table->second);
  t.by_webview.erase(table);
}

std::size_t resource_count(const std::string& webview_label) {
  auto& t = tables();
  auto table = t.by_webview.find(webview_label);
  return table == t.by_webview.end() ? 0 : table->second.size();
}

}  // namespace pello
