// The page-command dispatcher: the one handler the shell hands every command of ours.
#pragma once

#include "pello/ipc/command.h"

namespace quvel {

// Takes the command when its name is one of ours: runs its body, which reads the parameters in
// order and answers, now for a synchronous command, from a worker thread for an asynchronous one.
// Gives false (the command unanswered) when no case takes the name.
bool handle_page_command(pello::Invoke& invoke);

}  // namespace quvel
