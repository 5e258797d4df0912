// The page gates: "quvel_gate_open" and "quvel_gate_show" show the main window, "quvel_app_ready"
// only answers, and each of them only for the application's own page in the main window.
#include "src/signin/own_page.h"
#include "src/windows/window_commands.h"

namespace quvel {
namespace {

void show_own_main_window(pello::Invoke& invoke) {
  auto window = pello::calling_window(invoke);
  if (pello::reject_if_failed(invoke, window)) return;
  if (!signin::is_own_main_page(*window)) {
    pello::reject_command(invoke, std::string(windows::gate_refused_text));
    return;
  }
  auto shown = pello::show_window(*window);
  if (pello::reject_if_failed(invoke, shown)) return;
  pello::resolve_command(invoke, nullptr);
}

}  // namespace

void quvel_gate_open_command(pello::Invoke& invoke) { show_own_main_window(invoke); }

void quvel_gate_show_command(pello::Invoke& invoke) { show_own_main_window(invoke); }

void quvel_app_ready_command(pello::Invoke& invoke) {
  auto window = pello::calling_window(invoke);
  if (pello::reject_if_failed(invoke, window)) return;
  if (!signin::is_own_main_page(*window)) {
    pello::reject_command(invoke, std::string(windows::ready_refused_text));
    return;
  }
  pello::resolve_command(invoke, nullptr);
}

}  // namespace quvel
