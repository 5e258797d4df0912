// The own-page test of the sign-in and gate commands.
#pragma once

#include <string_view>

#include "pello/common/result.h"
#include "pello/webview/window.h"

namespace quvel::signin {

// True only when, in this order: panel_url parses; the window's current address can be had (from
// a worker thread this waits for the event loop; false once the window is gone); that address has
// the scheme "https"; its host equals panel_url's host as text (port, path and query are not
// compared); and the window is labelled "main".
bool is_own_main_page(const pello::WebviewWindow& window);

// The same tests on a label and the result of reading the address.
bool is_own_main_page_at(std::string_view label, const pello::Result<std::string>& address);

}  // namespace quvel::signin
