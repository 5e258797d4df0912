// The default window icon: the application's emblem at 32 by 32 pixels, RGBA (4096 bytes).
#pragma once

#include "pello/app/app_context.h"

namespace quvel::config {

// Refers to the program's constant bytes (drawn by generate_icons.py).
pello::WindowIcon default_window_icon();

}  // namespace quvel::config
