// The command argument readers over any body (JSON text or raw bytes) and any key: each reader
// gives the value under the key when it has the reader's type and otherwise the full rejection
// text; a value read and answered comes back as JSON text.
#include <nlohmann/json.hpp>

#include "fuzz_input.h"
#include "pello/ipc/command.h"
#include "pello/ipc/json_text.h"

using namespace quvel::fuzz;
using nlohmann::json;

namespace {

// Passes only when the reader failed with exactly this text, so a changed wording counts as broken
// too.
template <class T>
void expect_refusal(const pello::Result<T>& result, const std::string& text, const char* what) {
  check(!result.ok() && result.error() == text, what);
}

// Answers the call twice with the same value. The callback writes into a local by reference, so
// the invocation must not be answered again once this function has returned.
void answer_back(pello::Invoke& invoke, const json& value) {
  std::string answered;
  invoke.answerer = pello::Answerer([&answered](pello::Answer a) { answered = std::move(a.body); });
  check(pello::resolve_command(invoke, value), "the first answer is taken");
  check(!pello::resolve_command(invoke, value), "a second answer is ignored");
  check(json::accept(answered), "an answer is JSON text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The lowest bit of the first byte picks the body: '1' (0x31) sends it as raw bytes, '0' (0x30)
  // as JSON text, where a body that does not parse ends the run.
  const bool bytes = (data[0] & 1U) != 0;
  const auto [name, key, body] = fields<3>(as_text(data + 1, size - 1));

  pello::Invoke invoke;
  invoke.name = std::string(name);
  if (bytes) {
    invoke.args = std::vector<std::uint8_t>(body.begin(), body.end());
  } else {
    auto parsed = pello::parse_json_text(body);
    if (!parsed) return 0;
    invoke.args = std::move(*parsed);
  }

  const auto required = pello::arg_required_string(invoke, key);
  const auto optional = pello::arg_optional_string(invoke, key);
  const auto number = pello::arg_optional_number(invoke, key);
  const auto u64 = pello::arg_optional_u64(invoke, key);

  // Raw bytes have no keys to look up, so all four readers must refuse with one and the same text.
  if (bytes) {
    const std::string text = pello::invalid_args_text(key, name, pello::bytes_payload_text(name, key));
    expect_refusal(required, text, "bytes fail the string reader");
    expect_refusal(optional, text, "bytes fail the optional string reader");
    expect_refusal(number, text, "bytes fail the number reader");
    expect_refusal(u64, text, "bytes fail the u64 reader");
    return 0;
  }

  // The raw-bytes case has returned by now, so the arguments hold JSON. The pointer v below refers
  // into them and stays good only while invoke.args is not replaced.
  const json& args = std::get<json>(invoke.args);
  const json* v = nullptr;
  // A body that is not an object, such as [1], leaves v null and is judged like a missing key.
  if (args.is_object())
    if (auto it = args.find(std::string(key)); it != args.end()) v = &*it;
  // Null and missing are alike to the optional readers but not to the required one: {"k":null} is
  // a type mismatch there, {} a missing key.
  const bool absent = v == nullptr || v->is_null();

  if (v == nullptr) {
    expect_refusal(required, pello::invalid_args_text(key, name, pello::missing_key_text(name, key)),
                   "a missing key fails the string reader");
  } else if (v->is_string()) {
    check(required.ok() && required.value() == v->get<std::string>(), "a string is read");
  } else {
    expect_refusal(required, pello::arg_type_mismatch_text(invoke, key, *v, "a string"), "a non-string refused");
  }

  if (absent) {
    check(optional.ok() && !optional.value(), "absent: no optional string");
    check(number.ok() && !number.value(), "absent: no number");
    check(u64.ok() && !u64.value(), "absent: no u64");
    return 0;
  }
  if (v->is_string())
    check(optional.ok() && optional.value() == v->get<std::string>(), "an optional string is read");
  else
    expect_refusal(optional, pello::arg_type_mismatch_text(invoke, key, *v, "a string"), "optional non-string");

  // Integers count as numbers here and are compared after conversion to double, so
  // 9007199254740993 is compared as 9007199254740992.
  if (v->is_number())
    check(number.ok() && number.value() == v->get<double>(), "a number is read");
  else
    expect_refusal(number, pello::arg_type_mismatch_text(invoke, key, *v, "f64"), "a non-number refused");

  // Goes by the stored type as well as the value: 0 and 5 are whole, -1 is not, and neither is
  // 1.0, which is held as a floating-point number.
  const bool whole = v->is_number_unsigned() || (v->is_number_integer() && v->get<std::int64_t>() >= 0);
  if (whole)
    check(u64.ok() && u64.value() == v->get<std::uint64_t>(), "a whole number is read");
  else
    expect_refusal(u64, pello::arg_type_mismatch_text(invoke, key, *v, "u64"), "not a whole number refused");

  answer_back(invoke, *v);
  return 0;
}
