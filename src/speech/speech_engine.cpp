#include "src/speech/speech_engine.h"

#include <sys/wait.h>

#include "pello/core/process.h"
#include "src/speech/speech_command_line.h"

namespace quvel {
namespace {

void cancel_speech(const std::string& engine) {
  // Its outcome does not matter: at worst the old speech goes on.
  (void)pello::run_process_wait({engine, "-C"}, pello::ChildStreams{});
}

}  // namespace

std::optional<std::string> find_speech_engine() {
  auto status =
      pello::run_process_wait({"which", std::string(kSpeechEngine)},
                              {pello::ChildStream::inherit, pello::ChildStream::discard, pello::ChildStream::discard});
  if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::nullopt;
  return std::string(kSpeechEngine);
}

bool SpeechProbe::answer() {
  if (!ran_) {
    found_ = find_speech_engine().has_value();
    ran_ = true;
  }
  return found_;
}

bool tts_available() {
  static SpeechProbe probe;
  return probe.answer();
}

void tts_stop() {
  if (auto engine = find_speech_engine()) cancel_speech(*engine);
}

pello::Result<pello::Ok> tts_speak(std::string_view text, const std::optional<std::string>& lang, float rate) {
  auto engine = find_speech_engine();
  if (!engine) return pello::Err{std::string(kNoTtsBackend)};
  std::string_view spoken = first_code_points(text, kMaxSpokenCodePoints);
  if (is_blank_text(spoken)) return pello::Ok{};
  cancel_speech(*engine);
  std::optional<std::string> language;
  if (lang) language = speech_language_code(*lang);
  auto argv = speak_command(*engine, speech_rate_text(rate), language, spoken);
  return pello::spawn_process(argv,
                              {pello::ChildStream::inherit, pello::ChildStream::discard, pello::ChildStream::discard});
}

}  // namespace quvel
