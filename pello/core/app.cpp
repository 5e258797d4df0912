#include "pello/core/app.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/random.h>

#include "pello/text/z85.h"

namespace pello {

Result<std::string> make_invoke_key() {
  char bytes[16];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Err{std::string("getrandom failed: ") + std::strerror(errno)};
    }
    got += static_cast<std::size_t>(n);
  }
  auto key = text::z85_encode(std::string_view(bytes, sizeof bytes));
  if (!key) return Err{key.error()};
  return std::move(key).value();
}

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

App::App(std::string invoke_key, std::shared_ptr<const AppContext> context, CommandHandler handler)
    : invoke_key_(std::move(invoke_key)), context_(std::move(context)), handler_(std::move(handler)) {}

}  // namespace pello
