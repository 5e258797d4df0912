// Answers too large to hand over inline on the message road wait here until the page fetches
// them with "plugin:__PELLO_CHANNEL__|fetch". Each belongs to the webview it was made for and is
// dropped, unfetched, when that webview's page goes away.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pello/ipc/answer.h"

namespace pello {

// Answers above this size go through the channel on the message road.
inline constexpr std::size_t kChannelThreshold = 64 * 1024;

// Keeps `answer` for the webview of that label and gives its id: a random number from the
// system's random source, below 2^53 so that a page reads it exactly.
std::uint64_t channel_store_put(const std::string& webview_label, Answer answer);
// Takes the answer of `id` out of the store (each can be fetched once, by its own webview).
std::optional<Answer> channel_store_take(const std::string& webview_label, std::uint64_t id);
// Drops every answer kept for the webview (its page has loaded a new document).
void drop_channel_answers(const std::string& webview_label);

}  // namespace pello
