#include "src/main/page_script.h"

#include <cstdio>

#include "config/settings.h"
#include "pello/text/case.h"
#include "pello/text/script_chars.h"
#include "pello/text/utf8.h"
#include "scripts/desktop_bridge_script.h"

namespace quvel {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

void append_code_point_escape(std::string& out, char32_t cp) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "\\u{%x}", static_cast<unsigned>(cp));
  out += hex;
}

std::string panel_url_line(std::string_view address) {
  return "window.__QV_PANEL_URL=" + quote_script_string(address) + ";\n";
}

}  // namespace

std::string quote_script_string(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '"';
  std::size_t offset = 0;
  while (offset < value.size()) {
    const std::size_t begin = offset;
    const std::optional<char32_t> cp = pello::text::next_code_point(value, offset);
    if (!cp) {
      pello::text::append_utf8(out, kReplacement);
      continue;
    }
    if (const std::optional<char> letter = pello::text::short_escape_letter(*cp)) {
      // "\0" before a digit would read as an octal escape.
      if (*cp == 0 && offset < value.size() && is_ascii_digit(value[offset])) {
        append_code_point_escape(out, 0);
      } else {
        out += '\\';
        out += *letter;
      }
    } else if (pello::text::is_unprintable(*cp)) {
      append_code_point_escape(out, *cp);
    } else {
      out.append(value.substr(begin, offset - begin));
    }
  }
  out += '"';
  return out;
}

std::string boot_language(const EnvLookup& lookup) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = lookup(name);
    if (!value || !pello::text::is_valid_utf8(*value)) {
      continue;
    }
    const std::string_view piece = std::string_view(*value).substr(0, value->find_first_of("_.-@"));
    pello::Result<std::string> lower = pello::text::unicode_lowercase(piece);
    if (lower.ok() && lower->size() == 2) {
      return std::move(lower).value();
    }
  }
  return {};
}

std::string boot_language() { return boot_language(env_var); }

std::string page_init_script(std::string_view start_url, std::string_view boot_language) {
  std::string script = panel_url_line(start_url);
  script += "window.__QV_BOOT_LANG=" + quote_script_string(boot_language) + ";\n";
  script += desktop_bridge_script();
  return script;
}

std::string page_init_script() {
  std::string script = panel_url_line(config::panel_url);
  script += desktop_bridge_script();
  return script;
}

}  // namespace quvel
