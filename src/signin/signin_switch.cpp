/*
 * Reads the switch so that doubt means on: " 0 " turns it off, while "00" and "false" do not.
 */
#include "src/signin/signin_switch.h"

#include <cstdlib>
#include <string_view>

#include "pello/text/trim.h"
#include "pello/text/utf8.h"

namespace quvel::signin {

bool shared_signin_enabled() {
  const char* raw = std::getenv(shared_signin_env);
  if (raw == nullptr) return true;
  const std::string_view value(raw);
  if (!pello::text::is_valid_utf8(value)) return true;
  return pello::text::trim(value) != "0";
}

}  // namespace quvel::signin
