// Answers requests on the local origin from the asset table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pello/assets/asset_table.h"

namespace pello {

struct LocalAsset {
  std::string key;    // the entry that answered
  std::string bytes;  // decompressed
};

// The asset keys tried for a request path, in order: the percent-decoded path, it followed by
// ".html", it followed by "/index.html", then "/index.html". Every key begins with "/".
std::vector<std::string> local_asset_candidates(std::string_view request_path);

// The first candidate that the table holds, decompressed; nothing when none does.
std::optional<LocalAsset> find_local_asset(const AssetTable& table, std::string_view request_path);

}  // namespace pello
