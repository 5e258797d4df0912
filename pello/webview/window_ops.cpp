// Window operations: each runs on the main thread on the window of its handle.
#include <memory>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "pello/webview/compat.h"
#include "pello/webview/registry.h"

namespace pello {

using webview_detail::Entry;
using webview_detail::with_entry;

// Carries out each operation by handing with_entry a lambda that receives the window's registry
// entry and calls GTK or WebKit on its native objects. Arguments can be captured by reference
// because the caller waits for the lambda. Many calls only ask the window manager or WebKit for
// something, so an Ok means that the request was made, not that its effect is visible yet.
// set_window_size and center_window share the asked size in the entry to bridge that delay.
Result<Ok> show_window(const WebviewWindow& w) {
  return with_entry<Ok>(w, [](Entry& e) -> Result<Ok> {
    gtk_widget_show(GTK_WIDGET(e.window));
    return Ok{};
  });
}

// Hiding does not destroy: the entry, the webview and its page remain, and show_window brings them
// back.
Result<Ok> hide_window(const WebviewWindow& w) {
  return with_entry<Ok>(w, [](Entry& e) -> Result<Ok> {
    gtk_widget_hide(GTK_WIDGET(e.window));
    return Ok{};
  });
}

// Presenting also shows a hidden window and restores a minimized one, besides asking for the
// focus.
Result<Ok> focus_window(const WebviewWindow& w) {
  return with_entry<Ok>(w, [](Entry& e) -> Result<Ok> {
    gtk_window_present(e.window);
    return Ok{};
  });
}

// Goes the way of a user's close: GTK delivers a delete event later from the main loop, so
// handlers hear close_requested and then destroyed. The window may still be registered when this
// returns.
Result<Ok> close_window(const WebviewWindow& w) {
  return with_entry<Ok>(w, [](Entry& e) -> Result<Ok> {
    gtk_window_close(e.window);
    return Ok{};
  });
}

// On a window not yet on screen GTK remembers the wish and applies it when the window is shown.
Result<Ok> maximize_window(const WebviewWindow& w) {
  return with_entry<Ok>(w, [](Entry& e) -> Result<Ok> {
    gtk_window_maximize(e.window);
    return Ok{};
  });
}

Result<Ok> unmaximize_window(const WebviewWindow& w) {
  return with_entry<Ok>(w, [](Entry& e) -> Result<Ok> {
    gtk_window_unmaximize(e.window);
    return Ok{};
  });
}

// The window manager carries this out later, so window_state may still tell the old value right
// afterwards.
Result<Ok> set_window_fullscreen(const WebviewWindow& w, bool on) {
  return with_entry<Ok>(w, [on](Entry& e) -> Result<Ok> {
    if (on)
      gtk_window_fullscreen(e.window);
    else
      gtk_window_unfullscreen(e.window);
    return Ok{};
  });
}

Result<Ok> set_window_decorations(const WebviewWindow& w, bool on) {
  return with_entry<Ok>(w, [on](Entry& e) -> Result<Ok> {
    gtk_window_set_decorated(e.window, on);
    return Ok{};
  });
}

Result<Ok> set_window_size(const WebviewWindow& w, LogicalSize inner) {
  return with_entry<Ok>(w, [inner](Entry& e) -> Result<Ok> {
    // Rounded to the nearest pixel before the check: 0.5 becomes 1 and passes, 0.4 becomes 0 and
    // is refused.
    int width = static_cast<int>(inner.width + 0.5), height = static_cast<int>(inner.height + 0.5);
    if (width < 1 || height < 1) return Err{std::string("invalid window size")};
    int now_width = 0, now_height = 0;
    // Read before the resize request, to tell whether the request changes anything.
    gtk_window_get_size(e.window, &now_width, &now_height);
    gtk_window_resize(e.window, width, height);
    // A size is kept as pending only when it differs from the present one, since an unchanged size
    // may bring no configure event to clear it. on_configure resets both fields to -1 once the
    // asked size arrives.
    const bool pending = width != now_width || height != now_height;
    e.asked_width = pending ? width : -1;
    e.asked_height = pending ? height : -1;
    return Ok{};
  });
}

Result<Ok> set_window_title(const WebviewWindow& w, std::string title) {
  return with_entry<Ok>(w, [&title](Entry& e) -> Result<Ok> {
    gtk_window_set_title(e.window, title.c_str());
    return Ok{};
  });
}

// Works on the work area, so panels are left out of the reckoning.
Result<Ok> center_window(const WebviewWindow& w) {
  return with_entry<Ok>(w, [](Entry& e) -> Result<Ok> {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(e.window));
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(e.window));
    // A window not yet realized has no GdkWindow and so no monitor of its own; the primary one
    // stands in, then the first when the desktop names no primary.
    GdkMonitor* monitor =
        gdk ? gdk_display_get_monitor_at_window(display, gdk) : gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return Err{std::string("no monitor to center on")};
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    int width = 0, height = 0;
    // Right after set_window_size GTK still reports the old size, so a pending one takes
    // precedence and the window is centered for the size it will have.
    if (e.asked_width > 0) {
      width = e.asked_width;
      height = e.asked_height;
    } else {
      gtk_window_get_size(e.window, &width, &height);
    }
    // With a work area of 1920 by 1040 at (0, 40) and a window of 800 by 600, the window goes to
    // (560, 260).
    gtk_window_move(e.window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
    return Ok{};
  });
}

Result<WindowState> window_state(const WebviewWindow& w) {
  return with_entry<WindowState>(w, [](Entry& e) -> Result<WindowState> {
    WindowState s;
    const char* title = gtk_window_get_title(e.window);
    s.title = title ? title : "";
    int width = 0, height = 0;
    gtk_window_get_size(e.window, &width, &height);
    s.inner_size = {static_cast<double>(width), static_cast<double>(height)};
    s.visible = gtk_widget_get_visible(GTK_WIDGET(e.window));
    s.maximized = gtk_window_is_maximized(e.window);
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(e.window));
    // GTK 3 has no getter for fullscreen, so the GdkWindow's state is asked; before the window is
    // realized the answer is false.
    s.fullscreen = gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN);
    s.decorated = gtk_window_get_decorated(e.window);
    s.focused = gtk_window_is_active(e.window);
    return s;
  });
}

Result<std::string> webview_url(const WebviewWindow& w) {
  return with_entry<std::string>(w, [](Entry& e) -> Result<std::string> {
    // The address is null until something has been loaded, and is then told as an empty string.
    const char* uri = webkit_web_view_get_uri(e.view);
    return std::string(uri ? uri : "");
  });
}

// The address is not passed through resolve_address as at creation, so it needs its scheme. A load
// that fails later is not reported here.
Result<Ok> navigate_webview(const WebviewWindow& w, std::string url) {
  return with_entry<Ok>(w, [&url](Entry& e) -> Result<Ok> {
    webkit_web_view_load_uri(e.view, url.c_str());
    return Ok{};
  });
}

Result<Ok> clear_browsing_data(const WebviewWindow& w, std::function<void()> on_cleared) {
  return with_entry<Ok>(w, [&on_cleared](Entry& e) -> Result<Ok> {
    WebKitWebsiteDataManager* data = webkit_web_view_get_website_data_manager(e.view);
    if (!on_cleared) {
      webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, nullptr, nullptr);
      return Ok{};
    }
    // The callback moves to the heap because the removal outlasts this call and its parameters;
    // the completion lambda takes over ownership.
    auto* done = new std::function<void()>(std::move(on_cleared));
    webkit_website_data_manager_clear(
        data, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer box) {
          // Frees the callback when the lambda ends, after it has been called.
          std::unique_ptr<std::function<void()>> then(static_cast<std::function<void()>*>(box));
          // The finish call collects the outcome; an error is freed unread, and the callback runs
          // either way.
          g_autoptr(GError) error = nullptr;
          (void)webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
          (*then)();
        },
        done);
    return Ok{};
  });
}

Result<Ok> eval_script(const WebviewWindow& w, std::string script) {
  return with_entry<Ok>(w, [&script](Entry& e) -> Result<Ok> {
    webkit_compat::evaluate_script(e.view, script);
    return Ok{};
  });
}

// `fn` must not be empty, as calling an empty std::function throws. It runs before this returns,
// so it may refer to the caller's locals.
Result<Ok> with_webview(const WebviewWindow& w, std::function<void(WebKitWebView*)> fn) {
  return with_entry<Ok>(w, [&fn](Entry& e) -> Result<Ok> {
    fn(e.view);
    return Ok{};
  });
}

Result<Ok> with_native_window(const WebviewWindow& w, std::function<void(GtkWindow*, WebKitWebView*)> fn) {
  return with_entry<Ok>(w, [&fn](Entry& e) -> Result<Ok> {
    fn(e.window, e.view);
    return Ok{};
  });
}

}  // namespace pello
