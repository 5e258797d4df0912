#include "pello/app/builder.h"

#include <cstdio>
#include <cstdlib>

#include "pello/ipc/invoke_key.h"

namespace pello {

Builder::Builder() {
  auto key = make_invoke_key();
  if (!key) {
    std::fprintf(stderr, "failed to make the invoke key: %s\n", key.error().c_str());
    std::abort();
  }
  invoke_key_ = std::move(key).value();
}

Builder& Builder::command_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

Builder& Builder::setup(SetupStep step) {
  setup_ = std::move(step);
  return *this;
}

Builder& Builder::run_error_text(std::string text) {
  run_error_ = std::move(text);
  return *this;
}

}  // namespace pello
