// Answers too large to hand over inline on the message road wait here until the page fetches
// them with "plugin:__PELLO_CHANNEL__|fetch".
#pragma once

#include <cstdint>
#include <optional>

#include "pello/ipc/answer.h"

namespace pello {

// Answers above this size go through the channel on the message road.
inline constexpr std::size_t kChannelThreshold = 64 * 1024;

// Keeps `answer` and gives its id.
std::uint64_t channel_store_put(Answer answer);
// Takes the answer of `id` out of the store (each can be fetched once).
std::optional<Answer> channel_store_take(std::uint64_t id);

}  // namespace pello
