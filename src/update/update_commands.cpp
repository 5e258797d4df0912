#include "src/update/update_commands.h"

#include "pello/core/events.h"
#include "pello/core/exit.h"

namespace quvel {
namespace {

UpdateSlot* update_slot(pello::Invoke& invoke) {
  auto* slot = pello::app_handle_arg(invoke).try_state<UpdateSlot>();
  if (slot == nullptr) pello::reject_command(invoke, "state not managed for field `UpdateSlot`");
  return slot;
}

}  // namespace

void quvel_update_begin_command(pello::Invoke& invoke) {
  UpdateSlot* slot = update_slot(invoke);
  if (slot == nullptr) return;
  auto filename = pello::arg_required_string(invoke, "filename");
  if (pello::reject_if_failed(invoke, filename)) return;
  auto total = pello::arg_optional_u64(invoke, "total");
  if (pello::reject_if_failed(invoke, total)) return;
  auto path = quvel_update_begin(*slot, *filename, *total);
  if (pello::reject_if_failed(invoke, path)) return;
  pello::resolve_command(invoke, *path);
}

void quvel_update_chunk_command(pello::Invoke& invoke) {
  pello::App& app = pello::app_handle_arg(invoke);
  UpdateSlot* slot = update_slot(invoke);
  if (slot == nullptr) return;
  auto data = pello::arg_required_string(invoke, "data");
  if (pello::reject_if_failed(invoke, data)) return;
  auto received = quvel_update_chunk(*slot, *data, [&app](std::string_view name, std::string_view payload) {
    (void)pello::emit_event(app, name, payload);
  });
  if (pello::reject_if_failed(invoke, received)) return;
  pello::resolve_command(invoke, *received);
}

void quvel_update_install_command(pello::Invoke& invoke) {
  pello::App& app = pello::app_handle_arg(invoke);
  UpdateSlot* slot = update_slot(invoke);
  if (slot == nullptr) return;
  auto path = quvel_update_install(*slot, app_exit_for(app));
  if (pello::reject_if_failed(invoke, path)) return;
  pello::resolve_command(invoke, *path);
}

AppExit app_exit_for(pello::App& app) {
  pello::App* handle = &app;
  return AppExit{
      [handle](int code) { return pello::request_exit(*handle, code).ok(); },
      [handle] { pello::cleanup_before_exit(*handle); },
      [](int code) { pello::exit_process(code); },
  };
}

}  // namespace quvel
