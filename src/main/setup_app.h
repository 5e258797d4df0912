// The application's setup step: the managed state, the main window and its hooks.
#pragma once

#include "pello/common/result.h"
#include "src/main/setup_env.h"

namespace pello {
class App;
}

namespace quvel {

// Runs once on the main thread when the event loop is ready; consumes `env`.
pello::Result<pello::Ok> setup_app(pello::App& app, SetupEnv env);

// True when `address` is at least four bytes long and begins with "http" (case-sensitive).
bool is_external_address(std::string_view address);

}  // namespace quvel
