#include "pello/assets/local_pages.h"

#include "pello/url/percent_encode.h"

namespace pello {
namespace {

std::string as_key(std::string path) {
  if (!path.starts_with('/')) path.insert(path.begin(), '/');
  return path;
}

}  // namespace

std::vector<std::string> local_asset_candidates(std::string_view request_path) {
  const std::string key = as_key(url::percent_decode(request_path));
  // A path that ends in "/" names a folder: its index page is "<path>index.html".
  const std::string folder = key.ends_with('/') ? key : key + "/";
  return {key, key + ".html", folder + "index.html", "/index.html"};
}

std::optional<LocalAsset> find_local_asset(const AssetTable& table, std::string_view request_path) {
  for (std::string& key : local_asset_candidates(request_path)) {
    if (!table.entries.contains(key)) continue;
    auto bytes = table.asset_get(key);
    if (!bytes) return std::nullopt;
    return LocalAsset{std::move(key), std::move(*bytes)};
  }
  return std::nullopt;
}

}  // namespace pello
