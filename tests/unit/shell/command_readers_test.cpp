// The parameter readers of page commands and their exact texts.
#include <gtest/gtest.h>

#include <limits>

#include "pello/ipc/command.h"

namespace pello {
namespace {

Invoke json_call(std::string name, const char* args) {
  Invoke i;
  i.name = std::move(name);
  i.args = nlohmann::json::parse(args);
  return i;
}

Invoke bytes_call(std::string name) {
  Invoke i;
  i.name = std::move(name);
  i.args = std::vector<std::uint8_t>{1, 2, 3};
  return i;
}

TEST(CommandReaders, RequiredStringTexts) {
  EXPECT_EQ(arg_required_string(json_call("tts_speak", R"({"text":"hi"})"), "text").value(), "hi");
  EXPECT_EQ(arg_required_string(json_call("tts_speak", "{}"), "text").error(),
            "invalid args `text` for command `tts_speak`: command tts_speak missing required key text");
  EXPECT_EQ(arg_required_string(bytes_call("quvel_update_chunk"), "data").error(),
            "invalid args `data` for command `quvel_update_chunk`: command quvel_update_chunk expected a "
            "value for key data but the IPC call used a bytes payload");
  // Not an object: an object without keys.
  EXPECT_EQ(arg_required_string(json_call("quvel_open_app_window", "[1,2]"), "url").error(),
            "invalid args `url` for command `quvel_open_app_window`: command quvel_open_app_window missing "
            "required key url");
  for (const char* wrong : {R"({"text":null})", R"({"text":5})", R"({"text":[]})", R"({"text":{}})"}) {
    auto r = arg_required_string(json_call("tts_speak", wrong), "text");
    ASSERT_FALSE(r.ok()) << wrong;
    EXPECT_TRUE(r.error().starts_with("invalid args `text` for command `tts_speak`: invalid type: ")) << r.error();
    EXPECT_NE(r.error().find("expected a string"), std::string::npos) << r.error();
  }
}

TEST(CommandReaders, OptionalValues) {
  struct Case {
    const char* args;
    bool ok;
    std::optional<std::string> value;
  };
  for (const Case& c : {Case{"{}", true, std::nullopt}, Case{R"({"lang":null})", true, std::nullopt},
                        Case{R"({"lang":""})", true, std::string()}, Case{R"({"lang":"fa"})", true, "fa"},
                        Case{R"({"lang":1})", false, std::nullopt}}) {
    auto r = arg_optional_string(json_call("tts_speak", c.args), "lang");
    ASSERT_EQ(r.ok(), c.ok) << c.args;
    if (c.ok) {
      EXPECT_EQ(*r, c.value) << c.args;
    }
  }
  EXPECT_EQ(*arg_optional_number(json_call("quvel_window_ctl", R"({"width":12.5})"), "width").value(), 12.5);
  EXPECT_FALSE(arg_optional_number(json_call("quvel_window_ctl", R"({"width":"12"})"), "width").ok());
  EXPECT_FALSE(arg_optional_number(json_call("quvel_window_ctl", "{}"), "width").value().has_value());
}

TEST(CommandReaders, UnsignedIntegerAcceptsOnlyIntegerText) {
  struct Case {
    const char* args;
    bool ok;
    std::optional<std::uint64_t> value;
  };
  for (const Case& c : {Case{R"({"total":0})", true, 0}, Case{R"({"total":18446744073709551615})", true, UINT64_MAX},
                        Case{R"({"total":null})", true, std::nullopt}, Case{"{}", true, std::nullopt},
                        Case{R"({"total":-5})", false, {}}, Case{R"({"total":1.5})", false, {}},
                        Case{R"({"total":1.0})", false, {}}, Case{R"({"total":1e3})", false, {}},
                        Case{R"({"total":18446744073709551616})", false, {}}, Case{R"({"total":"5"})", false, {}}}) {
    auto r = arg_optional_u64(json_call("quvel_update_begin", c.args), "total");
    ASSERT_EQ(r.ok(), c.ok) << c.args;
    if (c.ok) {
      EXPECT_EQ(*r, c.value) << c.args;
    } else {
      EXPECT_TRUE(r.error().starts_with("invalid args `total` for command `quvel_update_begin`: ")) << r.error();
    }
  }
}

TEST(CommandReaders, SpeechRate) {
  EXPECT_EQ(arg_speech_rate(json_call("tts_speak", "{}"), "rate").value(), 1.0f);
  EXPECT_EQ(arg_speech_rate(json_call("tts_speak", R"({"rate":null})"), "rate").value(), 1.0f);
  EXPECT_EQ(arg_speech_rate(json_call("tts_speak", R"({"rate":1.5})"), "rate").value(), 1.5f);
  EXPECT_FALSE(arg_speech_rate(json_call("tts_speak", R"({"rate":"1"})"), "rate").ok());
  EXPECT_FALSE(arg_speech_rate(bytes_call("tts_speak"), "rate").ok());
  // Every JSON number is taken, rounded to the nearest float; past the float range by half a step
  // or more it is an infinity, which the speech body then holds at its limits.
  constexpr float kMax = std::numeric_limits<float>::max();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* rate;
    float want;
  };
  for (const Case& c : {Case{"3", 3.0f}, Case{"0.1", 0.1f}, Case{"-1", -1.0f}, Case{"1e-60", 0.0f},
                        Case{"18446744073709551615", 18446744073709551615.0f}, Case{"1e300", kInf},
                        Case{"-1e300", -kInf}, Case{"1.7976931348623157e308", kInf},
                        Case{"3.4028234663852886e38", kMax},   // the largest float
                        Case{"3.40282350e38", kMax},           // past it by less than half a step
                        Case{"-3.40282350e38", -kMax},
                        Case{"3.4028235677973366e38", kInf},  // half a step past: rounds up
                        Case{"3.4028236e38", kInf}, Case{"-3.4028236e38", -kInf}}) {
    auto r = arg_speech_rate(json_call("tts_speak", (std::string(R"({"rate":)") + c.rate + "}").c_str()), "rate");
    ASSERT_TRUE(r.ok()) << c.rate;
    EXPECT_EQ(*r, c.want) << c.rate;
  }
}

TEST(CommandReaders, CallingWindow) {
  Invoke i = json_call("quvel_app_ready", "{}");
  EXPECT_EQ(calling_window(i).error(), "current webview is not a WebviewWindow");
  App app("k", nullptr, {});
  i.app = &app;
  i.window_label = "main";
  EXPECT_EQ(calling_window(i).value().label, "main");
}

}  // namespace
}  // namespace pello
