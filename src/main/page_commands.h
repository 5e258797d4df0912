// The application's page commands: the one handler the shell hands every command of ours.
#pragma once

#include "pello/ipc/command.h"
#include "src/main/updater.h"

namespace quvel {

// Takes the command when its name is one of ours: reads its parameters in order and answers it,
// now for a synchronous command, from a worker thread for an asynchronous one. Gives false (the
// command unanswered) when no case takes the name.
bool handle_page_command(pello::Invoke& invoke);

// The updater's ways out of the application, bound to the shell.
AppExit app_exit_for(pello::App& app);

}  // namespace quvel
