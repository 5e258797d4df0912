// The settings of an opened window, and its page script against the main shell's.
#include "src/windows/opened_window.h"

#include <gtest/gtest.h>

#include "src/main/page_script.h"
#include "src/windows/opened_window_script.h"

namespace quvel::windows {
namespace {

TEST(OpenedWindow, ScriptIsTheShellsOpenedWindowForm) {
  EXPECT_EQ(opened_window_script(), quvel::page_init_script());
  EXPECT_EQ(opened_window_script().rfind(
                "window.__QV_PANEL_URL=\"https://app.quvel.io/app/ostrel?standalone=1&sv=2.0.0.14\";\n", 0),
            0u);
  EXPECT_EQ(opened_window_script().find("__QV_BOOT_LANG"), std::string::npos);
}

TEST(OpenedWindow, Settings) {
  pello::WindowSettings s =
      opened_window_settings("quvel-game", "https://app.quvel.io/x", std::nullopt, pello::LogicalSize{480, 360.5});
  EXPECT_EQ(s.label, "quvel-game");
  EXPECT_EQ(s.webview_label, "");  // the window's label
  EXPECT_EQ(s.url, "https://app.quvel.io/x");
  EXPECT_EQ(s.title, "\u06a9\u0648\u0648\u0644");
  EXPECT_EQ(s.inner_size.width, 480);
  EXPECT_EQ(s.inner_size.height, 360.5);
  EXPECT_FALSE(s.min_inner_size.has_value());
  EXPECT_TRUE(s.focused);
  EXPECT_TRUE(s.visible);
  EXPECT_FALSE(s.maximized);
  EXPECT_TRUE(s.decorations);
  EXPECT_TRUE(s.resizable);
  EXPECT_TRUE(s.drag_drop_interception);  // the shell's default, unlike the main window
  ASSERT_EQ(s.init_scripts.size(), 1u);
  EXPECT_TRUE(s.init_scripts[0].main_frame_only);
  EXPECT_EQ(s.init_scripts[0].source, opened_window_script());

  EXPECT_EQ(opened_window_settings("a", "https://app.quvel.io/", std::string(), {480, 360}).title, "");
  EXPECT_EQ(opened_window_settings("a", "https://app.quvel.io/", std::string("T\xC3\xA9"), {480, 360}).title,
            "T\xC3\xA9");
}

}  // namespace
}  // namespace quvel::windows
