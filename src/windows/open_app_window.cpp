// "quvel_open_app_window": starts a new instance of this program on a panel address.
#include "pello/core/paths.h"
#include "pello/core/process.h"
#include "src/windows/target_address.h"
#include "src/windows/window_commands.h"

namespace quvel {

void quvel_open_app_window_command(pello::Invoke& invoke) {
  auto url = pello::arg_required_string(invoke, "url");
  if (pello::reject_if_failed(invoke, url)) return;

  auto address = windows::panel_target(*url, windows::open_app_window_texts);
  if (pello::reject_if_failed(invoke, address)) return;
  auto program = pello::current_exe_path();
  if (pello::reject_if_failed(invoke, program)) return;
  // Streams inherited; the child is not waited for (the shell reaps it when it ends).
  auto started = pello::spawn_process({std::move(program).value(), std::move(address).value()}, pello::ChildStreams{});
  if (pello::reject_if_failed(invoke, started)) return;
  pello::resolve_command(invoke, nullptr);
}

}  // namespace quvel
