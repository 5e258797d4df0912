// Text to speech through the desktop's speech client, one child process per call.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pello/common/result.h"

namespace quvel {

inline constexpr std::string_view kSpeechEngine = "spd-say";
inline constexpr std::string_view kNoTtsBackend = "no tts backend";

// Runs `which spd-say` and waits: the engine's name when it exited normally with 0, else none.
std::optional<std::string> find_speech_engine();

// Whether the engine can be found, looked up once and then remembered. Not locked: it is used on
// the main thread only.
class SpeechProbe {
 public:
  bool answer();

 private:
  bool ran_ = false;
  bool found_ = false;
};

// "tts_available": the process-wide probe.
bool tts_available();

// "tts_stop": cancels current speech when the engine is there; never fails.
void tts_stop();

// "tts_speak": cancels current speech, then speaks the first 400 code points of `text` without
// waiting. "no tts backend" without an engine; the system's error text when it cannot start.
pello::Result<pello::Ok> tts_speak(std::string_view text, const std::optional<std::string>& lang, float rate);

}  // namespace quvel
