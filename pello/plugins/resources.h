// Resources that pages make (images, menus, ...): kept per webview under a numeric id and freed
// when that webview's page goes away or the page closes them. Ids are unique across webviews, so
// the id of another webview's resource names nothing in this one. Used on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pello {

using ResourceId = std::uint32_t;

// Keeps `object` under a fresh id in the table of `webview_label`. `kind` tells the resource's type
// ("image", "menu", ...) to the look-ups.
ResourceId add_resource(const std::string& webview_label, std::string kind, std::shared_ptr<void> object);

// The resource of that id and kind in the webview's table, or null.
std::shared_ptr<void> find_resource(const std::string& webview_label, ResourceId id, std::string_view kind);

template <class T>
std::shared_ptr<T> find_resource_as(const std::string& webview_label, ResourceId id, std::string_view kind) {
  return std::static_pointer_cast<T>(find_resource(webview_label, id, kind));
}

// Frees the resource of that id; false when the webview holds none of that id.
bool close_resource(const std::string& webview_label, ResourceId id);

// Frees every resource of the webview (its page has loaded a new document, or its window is gone).
void drop_webview_resources(const std::string& webview_label);

// "resource <rid> not found"
std::string resource_not_found_text(std::uint64_t rid);

// How many resources the webview holds.
std::size_t resource_count(const std::string& webview_label);

}  // namespace pello
