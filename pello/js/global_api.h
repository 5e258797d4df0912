// The page-side scripts of the shell, embedded at build time.
#pragma once

#include <string_view>

namespace pello {

// Defines window.__PELLO__ (core.invoke, core.transformCallback, event.listen, event.once,
// event.unlisten, event.emit, event.emitTo). Goes into AppContext::global_api_scripts.
std::string_view global_api_script();

// The shell's internal bridge script, before its settings are filled in (see bridge_script.h).
std::string_view bridge_script_template();

}  // namespace pello
