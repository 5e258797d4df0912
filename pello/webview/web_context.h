// Building the shared web context (internal to the window layer).
#pragma once

#include <vector>

#include <webkit2/webkit2.h>

#include "pello/webview/hooks.h"

namespace pello {

// Makes the data folder when missing, a data manager over it with cookies stored persistently,
// and a web context with the given schemes registered (secure and CORS-enabled as asked).
WebKitWebContext* make_web_context(const WebviewLayerSettings& settings,
                                   const std::vector<SchemeRegistration>& schemes);

}  // namespace pello
