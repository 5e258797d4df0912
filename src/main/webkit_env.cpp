/*
 * Fills in missing WebKit variables in list order; the first that cannot be set ends the pass with
 * its error.
 */
#include "src/main/webkit_env.h"

#include "src/main/env_vars.h"

namespace quvel {

pello::Result<pello::Ok> apply_webkit_defaults() {
  for (std::string_view name : webkit_default_vars) {
    if (env_var(name)) continue;
    auto set = set_env_var(name, "1");
    if (!set.ok()) return set;
  }
  return pello::Ok{};
}

}  // namespace quvel
