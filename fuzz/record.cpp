// The stored-record reader: what it accepts is strict JSON, every field keeps its rule, and the
// record written back reads the same.
#include <nlohmann/json.hpp>

#include "fuzz_input.h"
#include "shared_signin/record.h"

using namespace quvel::fuzz;
namespace ss = shared_signin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(as_text(data, size));
  const auto record = ss::record_from_json(text);
  if (!record) return 0;
  check(nlohmann::json::accept(text), "an accepted record is JSON");
  check(ss::is_valid_user_id(record->user_id), "the user id keeps its rule");
  check(ss::is_valid_refresh_token(record->refresh_token), "the refresh token keeps its rule");
  const auto again = ss::record_from_json(ss::record_to_json(*record));
  check(again.has_value(), "a written record reads back");
  check(again->v == record->v && again->user_id == record->user_id && again->refresh_token == record->refresh_token &&
            again->updated_at == record->updated_at,
        "a written record reads back the same");
  return 0;
}
