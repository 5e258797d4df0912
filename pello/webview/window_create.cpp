// Making windows: the layer's set-up, one window with its webview, and closing them all.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "pello/core/exit.h"
#include "pello/webview/compat.h"
#include "pello/webview/registry.h"
#include "pello/webview/web_context.h"

namespace pello {
namespace {

using webview_detail::Entry;
using webview_detail::layer;

// Builds a window around one webview and enters the pair in the shared layer state.
// init_webview_layer must run first, since it fills the GtkApplication, hooks, settings and web
// context that later calls read. A build goes from create_webview_window to create_on_main on the
// main thread, which makes the view, then the window, connects their signals, registers the entry
// and only then loads the address. Messages posted by page scripts come back through the channel
// named here to the layer's hook.
constexpr const char* kMessageChannel = "pello_ipc";

// `view` is the user data given at connection, so the hook learns which webview spoke. Without a
// hook the message is dropped.
void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view) {
  auto& hook = layer().hooks.on_script_message;
  if (hook) hook(WEBKIT_WEB_VIEW(view), webkit_compat::script_message_text(result));
}

// The message channel is registered with the webview's content manager and unregistered when
// the webview goes.
void connect_message_channel(WebKitUserContentManager* ucm, WebKitWebView* view) {
  g_autofree gchar* signal = g_strconcat("script-message-received::", kMessageChannel, nullptr);
  // Connected before the handler is registered, so no message can arrive unheard. Tying the
  // connection to `view` ends it with the view, and the callback never gets a dead pointer.
  g_signal_connect_object(ucm, signal, G_CALLBACK(on_script_message), view, GConnectFlags(0));
  webkit_user_content_manager_register_script_message_handler(ucm, kMessageChannel);
}

// Runs on the view's "destroy" signal and must use the same channel name as the registration.
void disconnect_message_channel(GtkWidget* widget, gpointer) {
  WebKitUserContentManager* ucm = webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(widget));
  if (ucm) webkit_user_content_manager_unregister_script_message_handler(ucm, kMessageChannel);
}

std::string resolve_address(const std::string& url) {
  // An address with a scheme is taken as it is; anything else is a path on the local origin.
  auto colon = url.find(':');
  bool has_scheme = colon != std::string::npos && colon > 0 && g_ascii_isalpha(url[0]);
  // A colon alone does not make a scheme: in "page?t=a:b" the '?' before it is no scheme
  // character, so the text is treated as a local path.
  for (std::size_t i = 1; has_scheme && i < colon; ++i) {
    char c = url[i];
    has_scheme = g_ascii_isalnum(c) || c == '+' || c == '-' || c == '.';
  }
  if (has_scheme) return url;
  std::size_t start = url.find_first_not_of('/');
  return "pello://localhost/" + (start == std::string::npos ? std::string() : url.substr(start));
}

// The script is injected at document start, ahead of the page's own scripts. The manager keeps its
// own reference, so the local one may go.
void add_script(WebKitUserContentManager* ucm, const std::string& source, bool top_frame_only) {
  g_autoptr(WebKitUserScript) script = webkit_user_script_new(
      source.c_str(), top_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(ucm, script);
}

// Scripts are added before the view exists, so its first document already gets them. The shell's
// come first, so the application's can rely on what they set up.
WebKitWebView* make_webview(const WindowSettings& c) {
  auto& l = layer();
  g_autoptr(WebKitUserContentManager) ucm = webkit_user_content_manager_new();
  if (l.hooks.shell_scripts)
    for (const auto& s : l.hooks.shell_scripts(c.label, c.webview_label)) add_script(ucm, s, true);
  for (const auto& s : c.init_scripts) add_script(ucm, s.source, s.main_frame_only);

  // The view takes its own reference to the content manager; the local one is released on return.
  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", l.context, "user-content-manager", ucm, nullptr));
  connect_message_channel(ucm, view);
  g_signal_connect(view, "destroy", G_CALLBACK(disconnect_message_channel), nullptr);
  return view;
}

// The icon's bytes stay the caller's; a size that does not fit them sets nothing.
void set_icon(GtkWindow* window, const WindowIconPixels& icon) {
  // Four bytes a pixel with no padding: a 32 by 32 icon has rows of 128 bytes and needs exactly
  // 4096 bytes. The 4096 limit on each side also keeps the casts to int below in range.
  const std::size_t row = std::size_t{icon.width} * 4;
  if (icon.width == 0 || icon.height == 0 || icon.width > 4096 || icon.height > 4096 ||
      icon.rgba.size() != row * icon.height)
    return;
  // The pixbuf points at the caller's bytes without copying them and has no function to free them,
  // so they must stay alive as long as any window shows the icon.
  g_autoptr(GdkPixbuf) pixbuf =
      gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                               static_cast<int>(icon.height), static_cast<int>(row), nullptr, nullptr);
  gtk_window_set_icon(window, pixbuf);
}

GtkWindow* make_window(const WindowSettings& c) {
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(layer().gtk_app));
  gtk_window_set_title(window, c.title.c_str());
  // Adding 0.5 before the cast rounds positive sizes to the nearest pixel: 799.6 becomes 800.
  gtk_window_set_default_size(window, static_cast<int>(c.inner_size.width + 0.5),
                              static_cast<int>(c.inner_size.height + 0.5));
  if (c.min_inner_size) {
    GdkGeometry hints{};
    hints.min_width = static_cast<int>(c.min_inner_size->width + 0.5);
    hints.min_height = static_cast<int>(c.min_inner_size->height + 0.5);
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_resizable(window, c.resizable);
  gtk_window_set_decorated(window, c.decorations);
  gtk_window_set_focus_on_map(window, c.focused);
  // on_theme reads the label back from here, as its signal carries only the window. The window
  // owns this copy and frees it.
  g_object_set_data_full(G_OBJECT(window), "pello-label", g_strdup(c.label.c_str()), g_free);
  const auto& icon = c.icon ? c.icon : layer().settings.default_window_icon;
  if (icon) set_icon(window, *icon);
  return window;
}

// Main thread only. All checks come before any widget is made, so a refused build leaves nothing
// to undo.
Result<WebviewWindow> create_on_main(App& app, WindowSettings c) {
  auto& l = layer();
  if (!l.gtk_app || !l.context) return Err{std::string("the window layer is not ready")};
  if (c.label.empty()) return Err{std::string("a window needs a label")};
  if (c.webview_label.empty()) c.webview_label = c.label;
  if (webview_detail::find_entry(c.label)) return Err{"a window labelled `" + c.label + "` already exists"};

  WebKitWebView* view = make_webview(c);
  GtkWindow* window = make_window(c);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // The handlers look windows up by label in the registry, so events raised before add_entry find
  // no entry and are ignored.
  webview_detail::connect_window_signals(window, view, c.label);
  if (c.drag_drop_interception) webview_detail::intercept_drops(view, c.label);

  auto entry = std::make_unique<Entry>();
  entry->label = c.label;
  entry->webview_label = c.webview_label;
  entry->window = window;
  entry->view = view;
  // Must precede the load and the showing: on_load_changed numbers documents in the entry, and
  // on_configure keeps the last size and position there.
  webview_detail::add_entry(std::move(entry));

  if (c.maximized) gtk_window_maximize(window);
  webkit_web_view_load_uri(view, resolve_address(c.url).c_str());
  gtk_widget_show(GTK_WIDGET(view));
  if (c.visible) {
    gtk_widget_show(GTK_WIDGET(window));
    if (c.focused) gtk_window_present(window);
  }
  return WebviewWindow{&app, c.label};
}

// The widgets are gathered under the lock but destroyed after it is released: each destruction
// runs on_destroy, which removes the entry and would otherwise change the map during the loop.
void destroy_all_windows() {
  std::vector<GtkWidget*> widgets;
  {
    auto& l = layer();
    std::lock_guard lock(l.mutex);
    for (auto& [label, e] : l.windows) widgets.push_back(GTK_WIDGET(e->window));
  }
  for (GtkWidget* w : widgets) gtk_widget_destroy(w);
}

}  // namespace

void init_webview_layer(App& app, GtkApplication* gtk_app, WebviewHooks hooks, WebviewLayerSettings settings) {
  auto& l = layer();
  l.app = &app;
  l.gtk_app = gtk_app;
  l.hooks = std::move(hooks);
  l.settings = std::move(settings);
  // The context is made from the stored settings and hooks, so both must be moved into the layer
  // first.
  l.context = make_web_context(l.settings, l.hooks.schemes);
  add_cleanup_step(destroy_all_windows);
}

Result<WebviewWindow> create_webview_window(App& app, WindowSettings config) {
  // Capturing by reference is sound because the caller waits until the build is done.
  auto out = run_on_main_and_wait([&]() { return create_on_main(app, std::move(config)); });
  // An empty outer result means that the loop never ran the build; a refusal by create_on_main
  // travels inside it instead.
  if (!out) return Err{std::string(webview_detail::kLoopGone)};
  return std::move(*out);
}

}  // namespace pello
