// The URL API setters on a parsed address: whatever a setter does, the address stays one that
// serializes and parses back to itself.
#include "fuzz_input.h"
#include "pello/url/url.h"
#include "pello/url/url_api.h"

using namespace quvel::fuzz;
namespace url = pello::url;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The remainder by 10 picks the setter, so each byte value is usable: 23 gives 3, the password,
  // and 9 falls to default, the hash.
  const unsigned setter = data[0];
  const auto [address, value] = fields<2>(as_text(data + 1, size - 1));
  auto parsed = url::parse(address);
  if (!parsed.ok()) return 0;
  url::Url u = std::move(parsed.value());
  // Kept for set_href, the one setter whose result is checked here: when it returns false, u must
  // equal this copy.
  const url::Url before = u;
  switch (setter % 10) {
    case 0:
      if (!url::set_href(u, value)) check(u == before, "a failed href setter keeps the address");
      break;
    case 1: url::set_protocol(u, value); break;
    case 2: url::set_username(u, value); break;
    case 3: url::set_password(u, value); break;
    case 4: url::set_host(u, value); break;
    case 5: url::set_hostname(u, value); break;
    case 6: url::set_port(u, value); break;
    case 7: url::set_pathname(u, value); break;
    case 8: url::set_search(u, value); break;
    default: url::set_hash(u, value); break;
  }
  const std::string text = url::href(u);
  // Whether or not the setter took the value, the text must parse and serialize to itself. A
  // delimiter left raw inside a component could move the boundaries on this second reading.
  auto again = url::parse(text);
  check(again.ok(), "the address after a setter parses");
  check(again.value().href() == text, "the address after a setter is stable");
  (void)url::protocol(u);
  (void)url::host(u);
  (void)url::pathname(u);
  (void)url::search(u);
  (void)url::hash(u);
  return 0;
}
