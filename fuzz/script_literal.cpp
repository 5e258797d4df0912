// The script literals of answers: a string literal or JSON.parse expression that holds only
// printable ASCII, never a raw quote, "<" or line break inside, and escapes only in the forms a
// script reads. What a literal evaluates to is checked by node over this target's corpus (the
// unit tests), not here.
#include "pello/ipc/script_literal.h"
#include "fuzz_input.h"

using namespace quvel::fuzz;

namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The body of a double-quoted literal: printable ASCII without '"' and '<', and backslash escapes
// of the forms \\ \" \/ \b \f \n \r \t \uXXXX only.
void check_literal(std::string_view lit) {
  check(lit.size() >= 2 && lit.front() == '"' && lit.back() == '"', "a double-quoted literal");
  const std::string_view body = lit.substr(1, lit.size() - 2);
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    check(c >= 0x20 && c < 0x7F, "printable ASCII only");
    check(c != '"' && c != '<', "no raw quote or <");
    if (c != '\\') continue;
    check(i + 1 < body.size(), "no dangling backslash");
    const char e = body[++i];
    if (e == 'u') {
      for (std::size_t k = 1; k <= 4; ++k) check(i + k < body.size() && is_hex(body[i + k]), "\\u and four hex digits");
      i += 4;
    } else {
      check(std::string_view("\\\"/bfnrt").find(e) != std::string_view::npos, "a known escape");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = as_text(data, size);
  check_literal(pello::script_string_literal(text));
  const std::string expr = pello::script_json_value(text);
  check(expr.starts_with("JSON.parse(") && expr.ends_with(")"), "a JSON.parse expression");
  check_literal(std::string_view(expr).substr(11, expr.size() - 12));
  return 0;
}
