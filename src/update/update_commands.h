// The update page commands.
#pragma once

#include "pello/core/app.h"
#include "pello/ipc/command.h"
#include "src/update/updater.h"

namespace quvel {

void quvel_update_begin_command(pello::Invoke& invoke);
void quvel_update_chunk_command(pello::Invoke& invoke);
void quvel_update_install_command(pello::Invoke& invoke);

// The updater's ways out of the application, bound to the shell.
AppExit app_exit_for(pello::App& app);

}  // namespace quvel
