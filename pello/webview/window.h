// Windows with one webview each, known by label.
//
// A WebviewWindow is a cheap, copyable handle (the label); every operation may be called from any
// thread. On the main thread it runs at once; from another thread it is carried out by the main
// loop while the caller waits. Each fails with a text when the window is gone or the loop cannot
// be reached.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pello/common/result.h"

typedef struct _WebKitWebView WebKitWebView;  // NOLINT: the native view, for with_webview
typedef struct _GtkWindow GtkWindow;          // NOLINT: the native window, for with_native_window

namespace pello {

class App;

struct LogicalSize {
  double width = 0;
  double height = 0;
};

// A window icon: RGBA, one byte a channel, rows top to bottom; the bytes outlive every window.
struct WindowIconPixels {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct InitScript {
  std::string source;
  bool main_frame_only = true;
};

// Everything a window and its webview are made with. Unset fields keep the shell's defaults.
struct WindowSettings {
  std::string label;
  std::string webview_label;  // empty: the window's label
  // An absolute address, or a path relative to the local base address pello://localhost.
  std::string url = "index.html";
  std::string title;
  LogicalSize inner_size{800, 600};
  std::optional<LogicalSize> min_inner_size;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool resizable = true;
  bool focused = true;
  // The shell's drag-and-drop interception: on, native drops on the webview become DragDrop
  // window events and the page does not see them; off, the page gets ordinary web drag events.
  bool drag_drop_interception = true;
  std::vector<InitScript> init_scripts;  // the application's own, after the shell's scripts
  std::optional<WindowIconPixels> icon;  // none: the layer's default window icon

  WindowSettings& add_initialization_script(std::string source, bool main_frame_only = true) {
    init_scripts.push_back({std::move(source), main_frame_only});
    return *this;
  }
};

struct WebviewWindow {
  App* app = nullptr;
  std::string label;
};

// Builds a window with one webview. On the main thread the window and its webview exist when it
// returns; from another thread the build is carried out by the main loop while the caller waits.
Result<WebviewWindow> create_webview_window(App& app, WindowSettings config);

// The open window of that label, or nothing.
std::optional<WebviewWindow> get_webview_window(App& app, std::string_view label);
std::vector<std::string> webview_window_labels(App& app);

// Window operations (the error text of each says what failed).
Result<Ok> show_window(const WebviewWindow& w);
Result<Ok> hide_window(const WebviewWindow& w);
Result<Ok> focus_window(const WebviewWindow& w);
Result<Ok> close_window(const WebviewWindow& w);
Result<Ok> maximize_window(const WebviewWindow& w);
Result<Ok> unmaximize_window(const WebviewWindow& w);
Result<Ok> set_window_fullscreen(const WebviewWindow& w, bool on);
Result<Ok> set_window_decorations(const WebviewWindow& w, bool on);
Result<Ok> set_window_size(const WebviewWindow& w, LogicalSize inner);
Result<Ok> set_window_title(const WebviewWindow& w, std::string title);
Result<Ok> center_window(const WebviewWindow& w);

struct WindowState {
  std::string title;
  LogicalSize inner_size;
  bool visible = false;
  bool maximized = false;
  bool fullscreen = false;
  bool decorated = false;
  bool focused = false;
};
Result<WindowState> window_state(const WebviewWindow& w);

// The webview's current address.
Result<std::string> webview_url(const WebviewWindow& w);
// Loads `url` (an absolute address) in the window's webview; fails when the request cannot reach it.
Result<Ok> navigate_webview(const WebviewWindow& w, std::string url);
// Removes every kind of website data of the webview's data manager, of all time (cookies
// included). The removal itself runs on in the background; `on_cleared`, when given, runs on the
// main thread once it has finished (whether or not it succeeded).
Result<Ok> clear_browsing_data(const WebviewWindow& w, std::function<void()> on_cleared = {});
// Evaluates `script` in the webview's top frame; not waited for.
Result<Ok> eval_script(const WebviewWindow& w, std::string script);
// Runs `fn` with the native web view on the main thread (at once when called there).
Result<Ok> with_webview(const WebviewWindow& w, std::function<void(WebKitWebView*)> fn);
// Runs `fn` with the native window and its web view on the main thread (at once when called there).
Result<Ok> with_native_window(const WebviewWindow& w, std::function<void(GtkWindow*, WebKitWebView*)> fn);

enum class WindowEventKind {
  focused,  // `focused` tells gained (true) or lost (false)
  resized,  // `width`, `height`: inner size in logical pixels
  moved,    // `x`, `y`
  close_requested,
  destroyed,
  scale_factor_changed,  // `scale`
  theme_changed,
  drag_drop,  // `paths`
};

struct WindowEvent {
  WindowEventKind kind{};
  bool focused = false;
  double width = 0, height = 0;
  int x = 0, y = 0;
  double scale = 1;
  std::vector<std::string> paths;
};

// Registers a handler of the window's events; it is called on the main thread while the window
// lives.
Result<Ok> on_window_event(const WebviewWindow& w, std::function<void(const WindowEvent&)> handler);

// ---- Queries: windows, webviews, monitors and the desktop (window_queries.cpp,
// webview_queries.cpp, monitor_queries.cpp). Positions and sizes are in physical pixels. ----

struct PhysicalPosition {
  int x = 0;
  int y = 0;
};

struct PhysicalSize {
  int width = 0;
  int height = 0;
};

// A window as its queries tell it. "inner" is the client area, "outer" the frame around it as the
// window manager draws it (the same as inner without one).
struct WindowFacts {
  std::string title;
  double scale_factor = 1;
  PhysicalPosition inner_position, outer_position;
  PhysicalSize inner_size, outer_size;
  bool fullscreen = false;
  bool minimized = false;
  bool maximized = false;
  bool focused = false;
  bool decorated = false;
  bool resizable = false;
  bool maximizable = false;  // GTK 3 maximizes what may be resized
  bool minimizable = false;
  bool closable = false;
  bool visible = false;
  bool enabled = false;
  bool always_on_top = false;  // as the shell last set it
};
Result<WindowFacts> window_facts(const WebviewWindow& w);

// Keeps the window above the others (or not) and remembers the choice, which GTK 3 cannot tell.
Result<Ok> set_window_always_on_top(const WebviewWindow& w, bool on);

// Maximizes the window, or restores it when it is maximized; does nothing to a window that may
// not be maximized (one that is not resizable).
Result<Ok> toggle_window_maximize(const WebviewWindow& w);

// A monitor of the display; the work area is the part that panels and docks leave free.
struct MonitorFacts {
  std::optional<std::string> name;
  PhysicalPosition position;
  PhysicalSize size;
  PhysicalPosition work_area_position;
  PhysicalSize work_area_size;
  double scale_factor = 1;
};

// Every monitor of the display, in the display's order.
Result<std::vector<MonitorFacts>> available_monitors(App& app);
// The monitor the desktop calls primary, or nothing when it names none.
Result<std::optional<MonitorFacts>> primary_monitor(App& app);
// The monitor that holds the largest part of the window, or nothing before it is on screen.
Result<std::optional<MonitorFacts>> current_monitor(const WebviewWindow& w);
// The pointer on the screen.
Result<PhysicalPosition> cursor_position(App& app);

// What the desktop's settings of a window's screen say about light and dark.
struct ThemeSettings {
  bool prefer_dark = false;  // gtk-application-prefer-dark-theme
  std::string theme_name;    // gtk-theme-name
};
Result<ThemeSettings> window_theme_settings(const WebviewWindow& w);

// Where the window's webview is in the window, and its size.
struct WebviewBounds {
  PhysicalPosition position;
  PhysicalSize size;
};
Result<WebviewBounds> webview_bounds(const WebviewWindow& w);

// The window's webview's developer tools (WebKit's inspector): turns the developer extras of the
// webview on, then shows the tools, or closes them when they are open.
Result<Ok> toggle_webview_inspector(const WebviewWindow& w);

}  // namespace pello
