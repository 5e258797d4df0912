// The two roads of page commands into the shell. Both run on the main thread and hand every call
// to deliver_page_command; answers go back by the road the call came.
//
// Scheme road: POST ipc://localhost/<percent-encoded name>, the arguments as the body
// ("application/json" or "application/octet-stream"), the key in "Pello-Invoke-Key". The answer
// is the response: 200 with JSON or raw bytes, 400 with the error text; a call with a wrong key
// gets 403 with no body, which the page takes as no answer at all.
// Message road: window.webkit.messageHandlers.pello_ipc.postMessage(JSON text of {cmd, callback,
// error, payload | bytes (base64), invokeKey}); the answer is a script that settles the callbacks.
#pragma once

#include <functional>
#include <string>

#include "pello/core/app.h"
#include "pello/ipc/router.h"
#include "pello/webview/hooks.h"

namespace pello {

// Both keep references to `app` and `bridge`, which must live as long as any webview.
SchemeRegistration ipc_scheme(App& app, CommandBridge& bridge);
std::function<void(WebKitWebView*, std::string)> script_message_road(App& app, CommandBridge& bridge);

}  // namespace pello
