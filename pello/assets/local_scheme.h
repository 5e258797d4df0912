// The "pello" scheme: the application's local pages, answered from its asset table.
#pragma once

#include <string_view>

#include "pello/assets/asset_table.h"
#include "pello/webview/hooks.h"

namespace pello {

// The media type of an asset key, by its extension.
const char* asset_media_type(std::string_view key);

// Keeps a reference to `assets`, which must live as long as any webview.
SchemeRegistration local_pages_scheme(const AssetTable& assets);

}  // namespace pello
