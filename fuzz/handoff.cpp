// The hand-off helpers: percent_encode writes only unreserved bytes and %XX and decodes back to
// its input; path_of always starts with exactly one "/"; handoff_url carries both texts encoded.
#include "shared_signin/handoff.h"
#include "fuzz_input.h"
#include "pello/url/url.h"
#include "shared_signin/settings.h"

using namespace quvel::fuzz;
namespace ss = shared_signin;

namespace {

// Lower-case a to f give -1, so %2f fails in decode_strict while %2F is read as 2 and 15.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool unreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Undoes percent_encode and checks its form on the way: a raw reserved byte, a cut-off escape or a
// lower-case digit aborts the run instead of being passed through.
std::string decode_strict(std::string_view encoded) {
  std::string out;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      check(unreserved(encoded[i]), "only unreserved bytes stay as they are");
      out.push_back(encoded[i]);
      continue;
    }
    // Both digits must lie inside the text: "%4" fails, while "%41" gives 4 * 16 + 1 = 65, the
    // letter A.
    check(i + 2 < encoded.size(), "a full escape");
    const int hi = hex_value(encoded[i + 1]);
    const int lo = hex_value(encoded[i + 2]);
    check(hi >= 0 && lo >= 0, "upper-case hex digits");
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = as_text(data, size);
  const std::string encoded = ss::percent_encode(text);
  check(decode_strict(encoded) == text, "percent_encode decodes back");

  const std::string path = ss::path_of(text);
  check(!path.empty() && path[0] == '/' && (path.size() == 1 || path[1] != '/'), "path_of starts with one /");

  // Uses the same text again, split at the first line break; without one, all of it is the ticket
  // and next is empty.
  const auto [ticket, next] = fields<2>(text);
  const std::string address = ss::handoff_url(ticket, next);
  auto parsed = pello::url::parse(address);
  check(parsed.ok(), "the hand-off address parses");
  const pello::url::Url& u = parsed.value();
  check(pello::url::origin(u) == ss::signin_origin && u.path == "/api/sso/session" && !u.fragment,
        "the hand-off address goes to the session page");
  const std::string_view query = *u.query;
  const auto amp = query.find('&');
  check(query.starts_with("ticket=") && amp != std::string_view::npos && query.substr(amp).starts_with("&next="),
        "the hand-off query holds ticket and next");
  // An & inside either value is written as %26, so the first raw & must also be the last.
  check(amp == query.rfind('&'), "no other parameter");
  // 7 is the length of "ticket=" and 6 that of "&next=". In ticket=a&next=b, amp is 8, so the
  // ticket is one character at 7 and the next path starts at 14.
  check(decode_strict(query.substr(7, amp - 7)) == ticket, "the ticket comes back");
  check(decode_strict(query.substr(amp + 6)) == next, "the next path comes back");
  return 0;
}
