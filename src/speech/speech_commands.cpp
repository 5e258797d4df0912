#include "src/speech/speech_commands.h"

#include <limits>

#include "src/speech/speech_engine.h"

namespace quvel {
namespace {

// The float nearest to `d`, rounding as the hardware does: past the largest float by half a step
// or more gives an infinity (a plain cast of such a value is undefined).
float nearest_float(double d) {
  constexpr double kOverflow = 0x1.ffffffp127;  // the largest float plus half a step
  if (d >= kOverflow) return std::numeric_limits<float>::infinity();
  if (d <= -kOverflow) return -std::numeric_limits<float>::infinity();
  if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::max();
  if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::max();
  return static_cast<float>(d);
}

}  // namespace

pello::Result<float> arg_speech_rate(const pello::Invoke& invoke, std::string_view key) {
  auto found = pello::arg_value(invoke, key);
  if (!found) return pello::Err{found.error()};
  const nlohmann::json* v = *found;
  if (!v || v->is_null()) return 1.0f;
  if (!v->is_number()) return pello::Err{pello::arg_type_mismatch_text(invoke, key, *v, "f32")};
  return nearest_float(v->get<double>());
}

void tts_stop_command(pello::Invoke& invoke) {
  tts_stop();
  pello::resolve_command(invoke, nullptr);
}

void tts_speak_command(pello::Invoke& invoke) {
  auto text = pello::arg_required_string(invoke, "text");
  if (pello::reject_if_failed(invoke, text)) return;
  auto lang = pello::arg_optional_string(invoke, "lang");
  if (pello::reject_if_failed(invoke, lang)) return;
  auto rate = arg_speech_rate(invoke, "rate");
  if (pello::reject_if_failed(invoke, rate)) return;
  auto spoken = tts_speak(*text, *lang, *rate);
  if (pello::reject_if_failed(invoke, spoken)) return;
  pello::resolve_command(invoke, nullptr);
}

void tts_available_command(pello::Invoke& invoke) { pello::resolve_command(invoke, tts_available()); }

}  // namespace quvel
