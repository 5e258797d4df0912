#include "src/main/command_dispatcher.h"

#include <array>
#include <string_view>
#include <utility>

#include "config/page_commands.h"
#include "pello/core/async.h"
#include "src/signin/signin_commands.h"
#include "src/speech/speech_commands.h"
#include "src/update/update_commands.h"
#include "src/windows/window_commands.h"

namespace quvel {
namespace {

using pello::Invoke;

enum class Runs { on_main_thread, on_run_time };

struct CommandCase {
  std::string_view name;
  Runs runs;
  void (*body)(Invoke&);
};

// One case per listed command that has a body.
#define QUVEL_CASE_main_thread(name) CommandCase{#name, Runs::on_main_thread, name##_command},
#define QUVEL_CASE_run_time(name) CommandCase{#name, Runs::on_run_time, name##_command},
#define QUVEL_CASE_no_case(name)
#define QUVEL_CASE(name, runs) QUVEL_CASE_##runs(name)
constexpr std::array kCommands{QUVEL_PAGE_COMMANDS(QUVEL_CASE)};
#undef QUVEL_CASE
#undef QUVEL_CASE_no_case
#undef QUVEL_CASE_run_time
#undef QUVEL_CASE_main_thread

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

}  // namespace quvel
