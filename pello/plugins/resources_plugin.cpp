// The "resources" plugin: a page closes any resource it holds.
#include "pello/ipc/command.h"
#include "pello/plugins/builtin.h"
#include "pello/plugins/resources.h"

namespace pello {
namespace {

// Looks only in the calling webview's own table, so an id held by another webview is answered as
// not found.
void close(Invoke& invoke) {
  auto rid = arg_optional_u64(invoke, "rid");
  if (reject_if_failed(invoke, rid)) return;
  if (!*rid)
    return (void)reject_command(invoke, invalid_args_text("rid", invoke.name, missing_key_text(invoke.name, "rid")));
  // The range test must run before the cast, which would cut 4294967297 down to 1 and close the
  // wrong resource.
  if (**rid > UINT32_MAX || !close_resource(invoke.webview_label, static_cast<ResourceId>(**rid)))
    return (void)reject_command(invoke, resource_not_found_text(**rid));
  resolve_command(invoke, nullptr);
}

}  // namespace

Plugin resources_plugin() {
  Plugin p;
  p.name = "resources";
  (void)p.add("close", close);
  return p;
}

}  // namespace pello
