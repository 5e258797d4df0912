#include "src/main/page_commands.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "pello/core/async.h"
#include "pello/core/events.h"
#include "pello/core/exit.h"
#include "src/main/speech.h"

namespace quvel {
namespace {

using pello::Invoke;

enum class Runs { on_main_thread, on_run_time };

struct CommandCase {
  std::string_view name;
  Runs runs;
  void (*body)(Invoke&);
};

void resolve_null(Invoke& invoke) { pello::resolve_command(invoke, nullptr); }

// Rejects with a failed reader's text; gives whether it did.
template <class T>
bool failed(Invoke& invoke, pello::Result<T>& read) {
  if (read.ok()) return false;
  pello::reject_command(invoke, read.take_error());
  return true;
}

UpdateSlot* update_slot(Invoke& invoke) {
  auto* slot = pello::app_handle_arg(invoke).try_state<UpdateSlot>();
  if (slot == nullptr) pello::reject_command(invoke, "state not managed for field `UpdateSlot`");
  return slot;
}

void tts_stop_command(Invoke& invoke) {
  tts_stop();
  resolve_null(invoke);
}

void tts_speak_command(Invoke& invoke) {
  auto text = pello::arg_required_string(invoke, "text");
  if (failed(invoke, text)) return;
  auto lang = pello::arg_optional_string(invoke, "lang");
  if (failed(invoke, lang)) return;
  auto rate = pello::arg_speech_rate(invoke, "rate");
  if (failed(invoke, rate)) return;
  auto spoken = tts_speak(*text, *lang, *rate);
  if (failed(invoke, spoken)) return;
  resolve_null(invoke);
}

void tts_available_command(Invoke& invoke) { pello::resolve_command(invoke, tts_available()); }

void update_begin_command(Invoke& invoke) {
  UpdateSlot* slot = update_slot(invoke);
  if (slot == nullptr) return;
  auto filename = pello::arg_required_string(invoke, "filename");
  if (failed(invoke, filename)) return;
  auto total = pello::arg_optional_u64(invoke, "total");
  if (failed(invoke, total)) return;
  auto path = quvel_update_begin(*slot, *filename, *total);
  if (failed(invoke, path)) return;
  pello::resolve_command(invoke, *path);
}

void update_chunk_command(Invoke& invoke) {
  pello::App& app = pello::app_handle_arg(invoke);
  UpdateSlot* slot = update_slot(invoke);
  if (slot == nullptr) return;
  auto data = pello::arg_required_string(invoke, "data");
  if (failed(invoke, data)) return;
  auto received = quvel_update_chunk(*slot, *data, [&app](std::string_view name, std::string_view payload) {
    (void)pello::emit_event(app, name, payload);
  });
  if (failed(invoke, received)) return;
  pello::resolve_command(invoke, *received);
}

void update_install_command(Invoke& invoke) {
  pello::App& app = pello::app_handle_arg(invoke);
  UpdateSlot* slot = update_slot(invoke);
  if (slot == nullptr) return;
  auto path = quvel_update_install(*slot, app_exit_for(app));
  if (failed(invoke, path)) return;
  pello::resolve_command(invoke, *path);
}

// The window, gate and sign-in commands join this table with their bodies.
constexpr std::array kCommands{
    CommandCase{"tts_stop", Runs::on_main_thread, tts_stop_command},
    CommandCase{"tts_speak", Runs::on_main_thread, tts_speak_command},
    CommandCase{"tts_available", Runs::on_main_thread, tts_available_command},
    CommandCase{"quvel_update_begin", Runs::on_main_thread, update_begin_command},
    CommandCase{"quvel_update_chunk", Runs::on_main_thread, update_chunk_command},
    CommandCase{"quvel_update_install", Runs::on_main_thread, update_install_command},
};

const CommandCase* find_command(std::string_view name) {
  for (const auto& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace

bool handle_page_command(Invoke& invoke) {
  const CommandCase* command = find_command(invoke.name);
  if (command == nullptr) return false;
  if (command->runs == Runs::on_main_thread) {
    command->body(invoke);
  } else {
    pello::spawn_async([moved = std::move(invoke), body = command->body]() mutable { body(moved); });
  }
  return true;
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
