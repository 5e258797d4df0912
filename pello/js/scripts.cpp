#include "pello/js/bridge_script.h"
#include "pello/js/global_api.h"

#include <nlohmann/json.hpp>

namespace pello {
namespace embedded {
std::string_view global_api_js();
std::string_view bridge_js();
}  // namespace embedded

std::string_view global_api_script() { return embedded::global_api_js(); }
std::string_view bridge_script_template() { return embedded::bridge_js(); }

std::string bridge_script(const BridgeSettings& s) {
  nlohmann::json settings = {{"os", s.os},
                             {"windowLabel", s.window_label},
                             {"webviewLabel", s.webview_label},
                             {"invokeKey", s.invoke_key},
                             {"channelFetchCommand", s.channel_fetch_command}};
  // ASCII-only JSON is a valid script literal; "<" cannot occur in these values unescaped.
  std::string literal = settings.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  std::string script(bridge_script_template());
  const std::string placeholder = "__PELLO_BRIDGE_SETTINGS__";
  auto at = script.find(placeholder);
  if (at != std::string::npos) script.replace(at, placeholder.size(), literal);
  return script;
}

}  // namespace pello
