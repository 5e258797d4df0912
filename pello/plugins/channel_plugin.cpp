// The "__PELLO_CHANNEL__" plugin: hands a stored large answer to the page once.
#include "pello/ipc/channel_store.h"
#include "pello/ipc/command.h"
#include "pello/plugins/builtin.h"

namespace pello {
namespace {

void fetch(Invoke& invoke) {
  auto id = arg_optional_u64(invoke, "id");
  if (!id) return (void)reject_command(invoke, id.error());
  if (!*id)
    return (void)reject_command(invoke, invalid_args_text("id", invoke.name, missing_key_text(invoke.name, "id")));
  auto answer = channel_store_take(invoke.webview_label, **id);
  if (!answer) return (void)reject_command(invoke, "channel " + std::to_string(**id) + " not found");
  switch (answer->kind) {
    case Answer::Kind::json: invoke.answerer.resolve_json_text(std::move(answer->body)); break;
    case Answer::Kind::bytes:
      invoke.answerer.resolve_bytes(std::vector<std::uint8_t>(answer->body.begin(), answer->body.end()));
      break;
    case Answer::Kind::error: invoke.answerer.reject(std::move(answer->body)); break;
  }
}

}  // namespace

Plugin channel_plugin() {
  Plugin p;
  p.name = "__PELLO_CHANNEL__";
  (void)p.add("fetch", fetch);
  return p;
}

}  // namespace pello
