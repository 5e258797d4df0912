// The parameter readers of page commands and their exact texts.
#include <gtest/gtest.h>

#include "pello/ipc/command.h"

namespace pello {
namespace {

// Sets only the name and the arguments; a test that needs an app or a window label adds them
// itself. The arguments must be valid JSON, as parse throws otherwise.
Invoke json_call(std::string name, const char* args) {
  Invoke i;
  i.name = std::move(name);
  i.args = nlohmann::json::parse(args);
  return i;
}

// The arguments are raw bytes instead of JSON, so no key can be looked up in them.
Invoke bytes_call(std::string name) {
  Invoke i;
  i.name = std::move(name);
  i.args = std::vector<std::uint8_t>{1, 2, 3};
  return i;
}

TEST(CommandReaders, RequiredStringTexts) {
  EXPECT_EQ(arg_required_string(json_call("greet", R"({"text":"hi"})"), "text").value(), "hi");
  EXPECT_EQ(arg_required_string(json_call("greet", "{}"), "text").error(),
            "invalid args `text` for command `greet`: command greet missing required key text");
  EXPECT_EQ(arg_required_string(bytes_call("store"), "data").error(),
            "invalid args `data` for command `store`: command store expected a "
            "value for key data but the IPC call used a bytes payload");
  // Not an object: an object without keys.
  EXPECT_EQ(arg_required_string(json_call("open", "[1,2]"), "url").error(),
            "invalid args `url` for command `open`: command open missing "
            "required key url");
  // For a value of the wrong type only the start of the text and the expected type are fixed,
  // leaving the description of the found value free.
  for (const char* wrong : {R"({"text":null})", R"({"text":5})", R"({"text":[]})", R"({"text":{}})"}) {
    auto r = arg_required_string(json_call("greet", wrong), "text");
    ASSERT_FALSE(r.ok()) << wrong;
    EXPECT_TRUE(r.error().starts_with("invalid args `text` for command `greet`: invalid type: ")) << r.error();
    EXPECT_NE(r.error().find("expected a string"), std::string::npos) << r.error();
  }
}

// An absent key and null both read as no value, an empty string is a value of its own, and a wrong
// type is an error, not a missing value.
TEST(CommandReaders, OptionalValues) {
  struct Case {
    const char* args;
    bool ok;
    std::optional<std::string> value;
  };
  for (const Case& c : {Case{"{}", true, std::nullopt}, Case{R"({"lang":null})", true, std::nullopt},
                        Case{R"({"lang":""})", true, std::string()}, Case{R"({"lang":"fa"})", true, "fa"},
                        Case{R"({"lang":1})", false, std::nullopt}}) {
    auto r = arg_optional_string(json_call("greet", c.args), "lang");
    ASSERT_EQ(r.ok(), c.ok) << c.args;
    if (c.ok) {
      EXPECT_EQ(*r, c.value) << c.args;
    }
  }
  // Two layers are unwrapped: value() opens the result, and the star then opens the optional
  // inside it.
  EXPECT_EQ(*arg_optional_number(json_call("resize", R"({"width":12.5})"), "width").value(), 12.5);
  EXPECT_FALSE(arg_optional_number(json_call("resize", R"({"width":"12"})"), "width").ok());
  EXPECT_FALSE(arg_optional_number(json_call("resize", "{}"), "width").value().has_value());
}

// The range ends at 18446744073709551615, and one more is refused. 1.0 and 1e3 are whole numbers
// but refused as well, because the JSON parser stores them as floating point.
TEST(CommandReaders, UnsignedIntegerAcceptsOnlyIntegerText) {
  struct Case {
    const char* args;
    bool ok;
    // Read only for accepted rows; the refused ones leave it empty.
    std::optional<std::uint64_t> value;
  };
  for (const Case& c : {Case{R"({"total":0})", true, 0}, Case{R"({"total":18446744073709551615})", true, UINT64_MAX},
                        Case{R"({"total":null})", true, std::nullopt}, Case{"{}", true, std::nullopt},
                        Case{R"({"total":-5})", false, {}}, Case{R"({"total":1.5})", false, {}},
                        Case{R"({"total":1.0})", false, {}}, Case{R"({"total":1e3})", false, {}},
                        Case{R"({"total":18446744073709551616})", false, {}}, Case{R"({"total":"5"})", false, {}}}) {
    auto r = arg_optional_u64(json_call("download", c.args), "total");
    ASSERT_EQ(r.ok(), c.ok) << c.args;
    if (c.ok) {
      EXPECT_EQ(*r, c.value) << c.args;
    } else {
      EXPECT_TRUE(r.error().starts_with("invalid args `total` for command `download`: ")) << r.error();
    }
  }
}

// The same call is tried first without an app or label, which gives the error, and then with both,
// which gives the window.
TEST(CommandReaders, CallingWindow) {
  Invoke i = json_call("ready", "{}");
  EXPECT_EQ(calling_window(i).error(), "current webview is not a WebviewWindow");
  App app;
  // Only the address is stored, so the app has to stay alive while the call is used.
  i.app = &app;
  i.window_label = "main";
  EXPECT_EQ(calling_window(i).value().label, "main");
}

}  // namespace
}  // namespace pello
