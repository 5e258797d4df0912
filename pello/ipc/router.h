// The shell's entry of every page command: invoke key, access check, routing.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <optional>

#include "pello/acl/access_check.h"
#include "pello/acl/authority.h"
#include "pello/core/app.h"
#include "pello/ipc/answer.h"
#include "pello/ipc/call_ledger.h"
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
  std::optional<CallId> call_id;  // the bridge's number of the call, when it sent one
  std::uint64_t document = 0;     // the number of the webview's document when the call arrived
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

// What the shell decides about a call before its arguments are read.
struct Admission {
  enum class Kind {
    dropped,   // no answer at all: the key did not match, or the call ran already or is stale
    refused,   // answered with `refusal` (the access rules, an unreadable content type)
    admitted,  // read the arguments and route it
  };
  Kind kind = Kind::dropped;
  std::string refusal;
  acl::AccessVerdict verdict;
};

// The checks that need no body, in order: the invoke key (a mismatch writes one line to standard
// error that shows neither key), the call's number (a call that arrived before, or that an earlier
// document of the webview made, is dropped), the access rules with the calling window's labels and
// the origin, and the content type. Main thread.
Admission admit_page_command(CommandBridge& bridge, const IncomingCall& call);

// Answers a refused call, or reads the arguments of an admitted one and routes it:
// "plugin:<group>|<command>" to a built-in plugin, every other name to the application's command
// handler. Every call that is not dropped is answered exactly once through its sink. Main thread.
void finish_page_command(App& app, CommandBridge& bridge, IncomingCall call, Admission admission);

enum class Delivery { dropped, taken };

// admit_page_command, then finish_page_command for a call that is not dropped.
Delivery deliver_page_command(App& app, CommandBridge& bridge, IncomingCall call);

// The routing answers.
std::string plugin_not_found_text(std::string_view group);
std::string command_not_found_text(std::string_view command);

}  // namespace pello
