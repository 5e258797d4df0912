#include "src/windows/target_address.h"

#include "config/settings.h"
#include "pello/url/url.h"

namespace quvel::windows {

pello::Result<std::string> panel_target(std::string_view address, const TargetTexts& texts) {
  auto panel = pello::url::parse(config::panel_url);
  if (!panel.ok()) return pello::Err{std::string(texts.no_panel_address)};
  auto target = pello::url::parse(address);
  if (!target.ok()) return pello::Err{std::string(texts.bad_address)};
  if (target->scheme != "https" || !target->host || target->host != panel->host) {
    return pello::Err{std::string(texts.foreign_host)};
  }
  return target->href();
}

}  // namespace quvel::windows
