// The "pello" scheme: the application's local pages, answered from its asset table.
#pragma once

#include "pello/core/app.h"
#include "pello/webview/hooks.h"

namespace pello {

// The media type of an asset key, by its extension.
const char* asset_media_type(std::string_view key);

SchemeRegistration local_pages_scheme(App& app);

}  // namespace pello
