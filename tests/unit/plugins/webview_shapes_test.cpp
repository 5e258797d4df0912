// The webview plugin's commands and its list of webviews.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "pello/acl/core_groups.h"
#include "pello/plugins/builtin.h"
#include "pello/plugins/window_shapes.h"

namespace pello {
namespace {

using nlohmann::json;

// The sets must be equal, so a command outside the default set fails as surely as a default
// without a command. No command is run.
TEST(WebviewPlugin, HasExactlyTheCommandsOfTheDefaultSet) {
  App app;
  Plugin p = webview_plugin(app);
  std::set<std::string> names;
  for (const auto& [name, body] : p.commands) names.insert(name);
  std::set<std::string> defaults;
  for (const auto& g : acl::core_groups) {
    if (g.name != "webview") continue;
    std::istringstream in{std::string(g.defaults)};
    for (std::string w; in >> w;) defaults.insert(w);
  }
  EXPECT_EQ(p.name, "webview");
  EXPECT_EQ(names, defaults);
  // Two empty sets would also be equal, for instance if no group were named "webview"; the count
  // rules that out.
  EXPECT_EQ(names.size(), 4u);
}

// The input pairs hold the window label first, the JSON names the webview label first: {"w2",
// "view of w2"} gives label "view of w2".
TEST(WebviewListJson, LabelAndWindowLabelInOrder) {
  EXPECT_EQ(webview_list_json({}), json::array());
  EXPECT_EQ(webview_list_json({{"main", "main"}, {"w2", "view of w2"}, {"", "\xc3\xa9"}}),
            json::parse(R"([{"label":"main","windowLabel":"main"},{"label":"view of w2","windowLabel":"w2"},
                            {"label":"\u00e9","windowLabel":""}])"));
}

}  // namespace
}  // namespace pello
