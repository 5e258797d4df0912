// URL patterns from a constructor string (with or without a base) and from components, matched
// against an address: create and match never crash, test and exec agree, and a pattern made
// again from its own component texts gives the same verdict.
#include <optional>

#include "fuzz_input.h"
#include "pello/url/url_pattern.h"

using namespace quvel::fuzz;
namespace url = pello::url;

namespace {

// An empty line leaves the component unset, so no input can ask for a component that is given but
// empty.
std::optional<std::string> opt(std::string_view s) {
  if (s.empty()) return std::nullopt;
  return std::string(s);
}

// Asks the same question through both calls: they must fail together, and exec must hold a result
// exactly when test says true.
void match(const url::UrlPattern& pattern, std::string_view input, std::optional<std::string_view> base) {
  auto verdict = pattern.test(input, base);
  auto result = pattern.exec(input, base);
  check(verdict.ok() == result.ok(), "test and exec fail alike");
  if (verdict.ok()) check(verdict.value() == result.value().has_value(), "test and exec agree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // Two bits of the first byte steer the run: bit 0 sets the option, bit 1 picks components over a
  // constructor string. Mode 3 does both.
  const unsigned mode = data[0];
  const url::UrlPatternOptions options{(mode & 1U) != 0};
  const std::string_view rest = as_text(data + 1, size - 1);

  if ((mode & 2U) == 0) {
    const auto [pattern_text, base_text, input] = fields<3>(rest);
    std::optional<std::string_view> base;
    if (!base_text.empty()) base = base_text;
    auto pattern = url::UrlPattern::create(pattern_text, base, options);
    if (!pattern.ok()) return 0;
    // The same pattern is tried without and with the base, since a relative input may resolve only
    // against one.
    match(pattern.value(), input, std::nullopt);
    match(pattern.value(), input, base);
    return 0;
  }

  // Eight lines fill the components, and the ninth field, the rest of the input, is the address to
  // match.
  const auto f = fields<9>(rest);
  url::UrlPatternInit init;
  init.protocol = opt(f[0]);
  init.username = opt(f[1]);
  init.password = opt(f[2]);
  init.hostname = opt(f[3]);
  init.port = opt(f[4]);
  init.pathname = opt(f[5]);
  init.search = opt(f[6]);
  init.hash = opt(f[7]);
  auto pattern = url::UrlPattern::create(init, options);
  if (!pattern.ok()) return 0;
  const url::UrlPattern& p = pattern.value();
  const std::string_view input = f[8];
  match(p, input, std::nullopt);

  // Filled by position, so the order must follow the fields of UrlPatternInit; the last one stays
  // unset, as it does in init.
  url::UrlPatternInit again{p.protocol(), p.username(), p.password(), p.hostname(), p.port(),
                            p.pathname(), p.search(),   p.hash(),     std::nullopt};
  auto remade = url::UrlPattern::create(again, options);
  check(remade.ok(), "a pattern made from its own components compiles");
  auto first = p.test(input);
  auto second = remade.value().test(input);
  // Verdicts are compared only when both matches could be worked out.
  if (first.ok() && second.ok()) check(first.value() == second.value(), "a remade pattern matches alike");
  return 0;
}
