// The application's page files (the placeholder page of dist-stub), compressed at build time.
#pragma once

#include "pello/assets/asset_table.h"

namespace quvel::config {

// One entry, "/index.html". Its bytes are constants of the program.
pello::AssetTable make_asset_table();

}  // namespace quvel::config
