// The target check of the two open commands: the page's address must be an https address on the
// panel host.
#pragma once

#include <string>
#include <string_view>

#include "pello/common/result.h"

namespace quvel::windows {

// What a command answers when the check fails.
struct TargetTexts {
  std::string_view no_panel_address;
  std::string_view bad_address;
  std::string_view foreign_host;
};

inline constexpr TargetTexts open_window_texts{"quvel_open_window: no panel address", "quvel_open_window: bad address",
                                               "quvel_open_window: foreign host refused"};
inline constexpr TargetTexts open_app_window_texts{"quvel_open_app_window: no panel address", "bad address",
                                                   "foreign host refused"};

// The parser's normalised form of `address` when it is an absolute URL with the scheme "https" and
// the host of panel_url (port, user information, path, query and fragment are not compared); else
// the matching text of `texts`.
pello::Result<std::string> panel_target(std::string_view address, const TargetTexts& texts);

}  // namespace quvel::windows
