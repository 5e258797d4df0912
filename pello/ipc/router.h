// The shell's entry of every page command: invoke key, access check, routing.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "pello/acl/authority.h"
#include "pello/core/app.h"
#include "pello/ipc/answer.h"
#include "pello/ipc/command.h"

namespace pello {

// A call as it arrived, on either road.
struct IncomingCall {
  std::string name;                    // the full command name as sent
  std::string invoke_key;              // the key the call carries
  std::string origin_address;          // "Origin" header (scheme road) or the webview's address (message road)
  std::string content_type;            // "application/json" or "application/octet-stream"
  std::string body;                    // the arguments as sent
  std::vector<std::uint8_t> raw_body;  // scheme road, raw bytes: the body as it came, taken over
  bool body_is_json_value = false;     // message road: `body` is JSON text already
  std::string window_label;
  std::string webview_label;
  std::string webview_url;
  AnswerSink sink;
};

// What the command road needs of the application: the run's key, the access rules, where its own
// pages live, and its command handler. Made once by the build; lives until the process ends.
struct CommandBridge {
  std::string invoke_key;
  const acl::AccessAuthority* access_authority = nullptr;
  // The base address of the application's own pages (origins under it are local).
  std::string local_base_url;
  CommandHandler command_handler;
  // Taken for the look-up of each page command only.
  std::mutex access_lock;
};

enum class Delivery { dropped, taken };

// Compares the invoke key (a mismatch writes one line to standard error, without either key, and
// the call is dropped: `sink` is never called), then holds the command against the access tables
// and routes it: "plugin:<group>|<command>" to a built-in plugin, every other name to the
// application's command handler. Every taken call is answered exactly once through `sink`.
// Runs on the main thread.
Delivery deliver_page_command(App& app, CommandBridge& bridge, IncomingCall call);

// The routing answers.
std::string plugin_not_found_text(std::string_view group);
std::string command_not_found_text(std::string_view command);

}  // namespace pello
