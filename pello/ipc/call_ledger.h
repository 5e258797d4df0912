// The calls each webview's documents have made, so that a call runs at most once whichever road
// it took: the bridge numbers every call of a document under that document's random token, and
// sends it again on the message road when the scheme road failed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pello {

struct CallId {
  std::string document;   // the sending document's token: 32 lower-case hex digits
  std::uint64_t seq = 0;  // from 1, counted up by the document
};

// "<token>:<seq>" as the bridge writes it; nothing for any other text.
std::optional<CallId> parse_call_id(std::string_view text);

enum class Arrival {
  first,     // run it
  repeated,  // this call arrived before (or is too old to tell): drop it
  stale,     // the token was first seen in an earlier document of the webview: drop it
};

// Notes the arrival of `id` at the webview of that label, whose current document has the number
// `document` (pello/webview's count of committed loads). Main thread.
Arrival note_call(const std::string& webview_label, std::uint64_t document, const CallId& id);

// Forgets every call of the webview of that label (it has closed). Main thread.
void forget_webview_calls(const std::string& webview_label);

}  // namespace pello
