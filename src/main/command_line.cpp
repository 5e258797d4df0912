#include "src/main/command_line.h"

#include <algorithm>

#include "config/settings.h"
#include "pello/text/utf8.h"
#include "pello/url/url.h"

namespace quvel {

ProgramArgs program_args(int argc, char** argv) {
  ProgramArgs args;
  if (argv == nullptr || argc <= 0) return args;
  args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc && argv[i] != nullptr; ++i) {
    std::string_view bytes(argv[i]);
    if (pello::text::is_valid_utf8(bytes)) {
      args.emplace_back(std::string(bytes));
    } else {
      args.emplace_back(std::nullopt);
    }
  }
  return args;
}

OneShotMode scan_one_shot_flags(const ProgramArgs& args) {
  auto occurs = [&args](std::string_view flag) {
    return std::any_of(args.begin(), args.end(),
                       [flag](const std::optional<std::string>& arg) { return arg && *arg == flag; });
  };
  const bool signout = occurs(signout_flag);
  if (occurs(signin_state_flag)) return OneShotMode::signin_state;
  if (signout) return OneShotMode::signout;
  return OneShotMode::none;
}

std::string choose_start_url(const ProgramArgs& args) {
  if (args.size() >= 2 && args[1]) {
    const std::string& candidate = *args[1];
    auto parsed = pello::url::parse(candidate);
    auto panel = pello::url::parse(config::panel_url);
    if (parsed.ok() && panel.ok() && parsed->scheme == "https" && parsed->host && panel->host &&
        *parsed->host == *panel->host) {
      return candidate;
    }
  }
  return std::string(config::panel_url);
}

}  // namespace quvel
