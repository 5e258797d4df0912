// Which window or webview a command of the window and webview plugins is about: the one its
// "label" names, else the caller's.
#pragma once

#include "pello/ipc/command.h"

namespace pello {

// The open window of the "label" argument (a window label), or the calling window without one.
// Fails with the reader's text, or "window `<label>` not found".
Result<WebviewWindow> window_arg(const Invoke& invoke);

// The window that holds the webview of the "label" argument (a webview label), or the calling
// window without one. Fails like window_arg.
Result<WebviewWindow> webview_arg(const Invoke& invoke);

}  // namespace pello
