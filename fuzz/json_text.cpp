// The call-body JSON reader against nlohmann::json: the same verdict and the same value (types
// included), for the plain, the taking and the quick reader.
#include <nlohmann/json.hpp>

#include "fuzz_input.h"
#include "pello/ipc/json_text.h"

using namespace quvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(as_text(data, size));
  const nlohmann::json expected = nlohmann::json::parse(text.c_str(), nullptr, false);
  const bool valid = !expected.is_discarded();
  const std::string expected_text = valid ? expected.dump() : std::string();

  const auto parsed = pello::parse_json_text(text);
  check(parsed.has_value() == valid, "the reader's verdict is nlohmann's");
  if (parsed) check(parsed->dump() == expected_text, "the reader's value is nlohmann's");

  const auto taken = pello::take_json_text(std::string(text));
  check(taken.has_value() == valid, "the taking reader's verdict is nlohmann's");
  if (taken) check(taken->dump() == expected_text, "the taking reader's value is nlohmann's");

  if (const auto quick = pello::quick_json_value(text)) {
    check(valid, "the quick reader takes only JSON");
    check(quick->dump() == expected_text, "the quick reader's value is nlohmann's");
  }
  return 0;
}
