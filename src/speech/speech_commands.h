// The speech page commands.
#pragma once

#include "pello/common/result.h"
#include "pello/ipc/command.h"

namespace quvel {

void tts_stop_command(pello::Invoke& invoke);
void tts_speak_command(pello::Invoke& invoke);
void tts_available_command(pello::Invoke& invoke);

// The "rate" reader of "tts_speak": any JSON number as the nearest float (far enough past the
// float range: an infinity); absent or null gives 1.0.
pello::Result<float> arg_speech_rate(const pello::Invoke& invoke, std::string_view key);

}  // namespace quvel
