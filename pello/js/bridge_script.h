// The internal bridge script of one webview, with its settings filled in.
#pragma once

#include <string>

namespace pello {

struct BridgeSettings {
  std::string window_label;
  std::string webview_label;
  std::string invoke_key;
  std::string os = "linux";
  std::string channel_fetch_command = "plugin:__PELLO_CHANNEL__|fetch";
};

std::string bridge_script(const BridgeSettings& settings);

}  // namespace pello
