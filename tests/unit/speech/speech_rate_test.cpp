// The "rate" reader of "tts_speak".
#include "src/speech/speech_commands.h"

#include <gtest/gtest.h>

#include <limits>

namespace quvel {
namespace {

pello::Invoke json_call(std::string name, const char* args) {
  pello::Invoke i;
  i.name = std::move(name);
  i.args = nlohmann::json::parse(args);
  return i;
}

pello::Invoke bytes_call(std::string name) {
  pello::Invoke i;
  i.name = std::move(name);
  i.args = std::vector<std::uint8_t>{1, 2, 3};
  return i;
}

TEST(SpeechRateReader, TakesAnyNumberAsTheNearestFloat) {
  EXPECT_EQ(arg_speech_rate(json_call("tts_speak", "{}"), "rate").value(), 1.0f);
  EXPECT_EQ(arg_speech_rate(json_call("tts_speak", R"({"rate":null})"), "rate").value(), 1.0f);
  EXPECT_EQ(arg_speech_rate(json_call("tts_speak", R"({"rate":1.5})"), "rate").value(), 1.5f);
  EXPECT_EQ(arg_speech_rate(json_call("tts_speak", R"({"rate":"1"})"), "rate").error(),
            "invalid args `rate` for command `tts_speak`: invalid type: string \"1\", expected f32");
  EXPECT_FALSE(arg_speech_rate(bytes_call("tts_speak"), "rate").ok());
  // Every JSON number is taken, rounded to the nearest float; past the float range by half a step
  // or more it is an infinity, which the speech body then holds at its limits.
  constexpr float kMax = std::numeric_limits<float>::max();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* rate;
    float want;
  };
  for (const Case& c :
       {Case{"3", 3.0f}, Case{"0.1", 0.1f}, Case{"-1", -1.0f}, Case{"1e-60", 0.0f},
        Case{"18446744073709551615", 18446744073709551615.0f}, Case{"1e300", kInf}, Case{"-1e300", -kInf},
        Case{"1.7976931348623157e308", kInf}, Case{"3.4028234663852886e38", kMax},  // the largest float
        Case{"3.40282350e38", kMax},                                                // past it by less than half a step
        Case{"-3.40282350e38", -kMax}, Case{"3.4028235677973366e38", kInf},         // half a step past: rounds up
        Case{"3.4028236e38", kInf}, Case{"-3.4028236e38", -kInf}}) {
    auto r = arg_speech_rate(json_call("tts_speak", (std::string(R"({"rate":)") + c.rate + "}").c_str()), "rate");
    ASSERT_TRUE(r.ok()) << c.rate;
    EXPECT_EQ(*r, c.want) << c.rate;
  }
}

}  // namespace
}  // namespace quvel
