#include "pello/core/exit.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "pello/core/app.h"
#include "pello/core/main_thread.h"

namespace pello {
namespace {

std::mutex g_steps_mutex;
std::vector<std::function<void()>>& cleanup_steps() {
  static auto* steps = new std::vector<std::function<void()>>();
  return *steps;
}

}  // namespace

Result<Ok> request_exit(App& app, int code) {
  if (main_loop_ended()) return Err{std::string("the event loop has ended")};
  bool posted = post_to_main([&app, code] {
    app.set_exit_code(code);
    if (app.quit_loop) app.quit_loop();
  });
  if (!posted) return Err{std::string("the event loop has ended")};
  return Ok{};
}

void add_cleanup_step(std::function<void()> step) {
  std::lock_guard lock(g_steps_mutex);
  cleanup_steps().push_back(std::move(step));
}

void cleanup_before_exit(App&) {
  if (!on_main_thread() || main_loop_ended()) return;
  std::vector<std::function<void()>> steps;
  {
    std::lock_guard lock(g_steps_mutex);
    steps = cleanup_steps();
  }
  for (auto& step : steps) step();
}

void exit_process(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace pello
