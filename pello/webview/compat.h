// WebKitGTK 4.1 API differences, in one place.
#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace pello::webkit_compat {

// The text of a script message: the 4.1 API hands a WebKitJavascriptResult to
// "script-message-received"; strings arrive as they are, other values as their JSON form.
inline std::string script_message_text(WebKitJavascriptResult* result) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  gchar* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

// Evaluates a script in the top frame without waiting for it.
inline void evaluate_script(WebKitWebView* view, const std::string& script) {
  webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace pello::webkit_compat
