// The shell's entry of every page command: invoke key, access check, routing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pello/core/app.h"
#include "pello/ipc/answer.h"
#include "pello/ipc/command.h"

namespace pello {

// A call as it arrived, on either road.
struct IncomingCall {
  std::string name;            // the full command name as sent
  std::string invoke_key;      // the key the call carries
  std::string origin_address;  // "Origin" header (scheme road) or the webview's address (message road)
  std::string content_type;    // "application/json" or "application/octet-stream"
  std::string body;            // the arguments as sent
  std::vector<std::uint8_t> raw_body;  // scheme road, raw bytes: the body as it came, taken over
  bool body_is_json_value = false;  // message road: `body` is JSON text already
  std::string window_label;
  std::string webview_label;
  std::string webview_url;
  AnswerSink sink;
};

// Compares a call's key with the run's key in constant time (for keys of the run's length).
bool invoke_key_matches(const App& app, std::string_view key);

enum class Delivery { dropped, taken };

// Compares the invoke key (a mismatch writes one line to standard error, without either key, and
// the call is dropped: `sink` is never called), then holds the command against the access tables
// and routes it: "plugin:<group>|<command>" to a built-in plugin, every other name to the
// application's command handler. Every taken call is answered exactly once through `sink`.
// Runs on the main thread.
Delivery deliver_page_command(App& app, IncomingCall call);

// The routing answers.
std::string plugin_not_found_text(std::string_view group);
std::string command_not_found_text(std::string_view command);

}  // namespace pello
