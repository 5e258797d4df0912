// The URL parser on its own and against a base: a parsed address serializes to a text that
// parses back to the same record.
#include "fuzz_input.h"
#include "pello/url/url.h"

using namespace quvel::fuzz;
namespace url = pello::url;

namespace {

void check_round_trip(const url::Url& parsed) {
  const std::string text = parsed.href();
  auto again = url::parse(text);
  check(again.ok(), "a serialized address parses");
  check(again.value().href() == text, "serializing is stable");
  (void)url::origin(parsed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = as_text(data, size);
  if (auto whole = url::parse(text); whole.ok()) check_round_trip(whole.value());

  const auto [base_text, input] = fields<2>(text);
  auto base = url::parse(base_text);
  if (!base.ok()) return 0;
  if (auto relative = url::parse(input, &base.value()); relative.ok()) check_round_trip(relative.value());
  return 0;
}
