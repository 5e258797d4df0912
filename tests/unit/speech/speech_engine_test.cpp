// The speech commands against fake "which" and "spd-say" on a private PATH.
#include "src/speech/speech_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_tool_env.h"

namespace quvel {
namespace {

using quvel::testing::FakeToolEnv;
using quvel::testing::stream_of_fd;
using quvel::testing::stream_of_path;
using quvel::testing::ToolCall;
using Argv = std::vector<std::string>;

// Output and error go to /dev/null, input is this process's own.
void expect_quiet(const ToolCall& call) {
  // Fatal, since the lines below index the three streams.
  ASSERT_EQ(call.streams.size(), 3u);
  EXPECT_EQ(call.streams[0], stream_of_fd(0));
  EXPECT_EQ(call.streams[1], stream_of_path("/dev/null"));
  EXPECT_EQ(call.streams[2], stream_of_path("/dev/null"));
}

// Counterpart of expect_quiet: all three streams must be this process's own.
void expect_inherited(const ToolCall& call) {
  ASSERT_EQ(call.streams.size(), 3u);
  for (std::size_t fd = 0; fd < 3; ++fd) EXPECT_EQ(call.streams[fd], stream_of_fd(static_cast<int>(fd))) << "fd " << fd;
}

const Argv kWhich{"which", "spd-say"};
const Argv kCancel{"spd-say", "-C"};

TEST(FindSpeechEngine, AsksWhichQuietly) {
  FakeToolEnv env;
  // At first only "which" exists, so the look-up runs and finds nothing. The second look-up, after
  // spd-say is installed, must see the change.
  env.install("which");
  EXPECT_EQ(find_speech_engine(), std::nullopt);
  env.install("spd-say");
  EXPECT_EQ(find_speech_engine(), "spd-say");
  auto calls = env.calls();
  ASSERT_EQ(calls.size(), 2u);
  for (const auto& call : calls) {
    EXPECT_EQ(call.argv, kWhich);
    expect_quiet(call);
  }
}

// An installed engine is not found without "which": there is no other search, and nothing at all
// is run.
TEST(FindSpeechEngine, NoneWithoutWhich) {
  FakeToolEnv env;
  env.install("spd-say");
  EXPECT_EQ(find_speech_engine(), std::nullopt);
  EXPECT_TRUE(env.calls().empty());
}

// Both answers are kept, the positive one after the engine is removed and the negative one after
// it is installed.
TEST(SpeechProbe, AnswersFromItsFirstLookUp) {
  FakeToolEnv env;
  env.install("which");
  env.install("spd-say");
  SpeechProbe found;
  EXPECT_TRUE(found.answer());
  env.uninstall("spd-say");
  EXPECT_TRUE(found.answer());

  SpeechProbe missing;
  EXPECT_FALSE(missing.answer());
  env.install("spd-say");
  EXPECT_FALSE(missing.answer());
  EXPECT_EQ(env.calls().size(), 2u);  // one look-up per probe
}

// The cached answer lasts as long as the process, so this test needs to make the first call to
// tts_available. A call made earlier, with another set of tools, would fix the answer and leave no
// "which" call to count here.
TEST(TtsAvailable, IsCachedForTheProcess) {
  FakeToolEnv env;
  env.install("which");
  EXPECT_FALSE(tts_available());
  env.install("spd-say");
  EXPECT_FALSE(tts_available());
  EXPECT_EQ(env.calls().size(), 1u);
}

TEST(TtsStop, CancelsWithInheritedStreams) {
  FakeToolEnv env;
  env.install("which");
  env.install("spd-say");
  tts_stop();
  tts_stop();
  auto calls = env.calls();
  // Two calls each for two stops, "which" and then the cancel: tts_stop looks for the engine every
  // time and does not use a cached answer.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].argv, kWhich);
  EXPECT_EQ(calls[1].argv, kCancel);
  expect_inherited(calls[1]);
  EXPECT_EQ(calls[3].argv, kCancel);
}

TEST(TtsStop, RunsNothingWithoutEngine) {
  FakeToolEnv env;
  env.install("which");
  tts_stop();
  auto calls = env.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].argv, kWhich);
}

TEST(TtsSpeak, CancelsThenSpeaksTheExactVector) {
  struct Case {
    std::string text;
    std::optional<std::string> lang;
    float rate;
    Argv spoken;
  };
  // The rows cover texts that look like options, a leading space that must survive, an empty
  // language, a rate of 9 held at 100, and 500 letters cut to 400.
  const Case cases[] = {
      {"hello", std::nullopt, 1.0f, {"spd-say", "-r", "0", "--", "hello"}},
      {"-C --help", std::string("fa-IR"), 1.5f, {"spd-say", "-r", "50", "-l", "fa", "--", "-C --help"}},
      {" leading space", std::string(""), 0.5f, {"spd-say", "-r", "-50", "-l", "", "--", " leading space"}},
      {"--", std::string("en_US"), 9.0f, {"spd-say", "-r", "100", "-l", "en", "--", "--"}},
      {std::string(500, 'w'), std::nullopt, 0.0f, {"spd-say", "-r", "-90", "--", std::string(400, 'w')}},
  };
  for (const auto& c : cases) {
    // A new environment for each case starts the call record afresh, so the indexes 0 to 2 fit
    // every row.
    FakeToolEnv env;
    env.install("which");
    env.install("spd-say");
    auto result = tts_speak(c.text, c.lang, c.rate);
    ASSERT_TRUE(result.ok()) << result.error();
    // The speaking command may not have been recorded yet when tts_speak returns, so the test
    // waits for all three calls.
    auto calls = env.wait_for_calls(3);
    ASSERT_EQ(calls.size(), 3u) << c.text;
    EXPECT_EQ(calls[0].argv, kWhich);
    EXPECT_EQ(calls[1].argv, kCancel);
    expect_inherited(calls[1]);
    EXPECT_EQ(calls[2].argv, c.spoken);
    expect_quiet(calls[2]);
  }
}

TEST(TtsSpeak, BlankTextOnlyLooksForTheEngine) {
  FakeToolEnv env;
  env.install("which");
  env.install("spd-say");
  // The text is cut to 400 code points before the blank check, so the words after the 400 spaces
  // are lost and the rest counts as blank.
  std::string spaces_then_words = std::string(400, ' ') + "words past the cut";
  for (std::string text : {std::string(""), std::string("  \t "), spaces_then_words}) {
    ASSERT_TRUE(tts_speak(text, std::nullopt, 1.0f).ok());
  }
  // A spoken text afterwards shows that nothing else was started before it.
  ASSERT_TRUE(tts_speak("x", std::nullopt, 1.0f).ok());
  auto calls = env.wait_for_calls(6);
  ASSERT_EQ(calls.size(), 6u);
  // Three blank texts and the spoken one make four look-ups. The only cancel follows them, so a
  // blank text does not interrupt speech that is already running.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(calls[i].argv, kWhich) << i;
  EXPECT_EQ(calls[4].argv, kCancel);
  EXPECT_EQ(calls[5].argv, (Argv{"spd-say", "-r", "0", "--", "x"}));
}

// The engine is looked up before the text is examined, so even an empty text gives the error. The
// two recorded calls are the two look-ups.
TEST(TtsSpeak, NoBackendEvenForAnEmptyText) {
  FakeToolEnv env;
  env.install("which");
  for (std::string text : {"", "hello"}) {
    auto result = tts_speak(text, std::nullopt, 1.0f);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "no tts backend");
  }
  EXPECT_EQ(env.calls().size(), 2u);
}

TEST(TtsSpeak, EngineThatVanishedGivesTheSystemText) {
  FakeToolEnv env;
  env.install("which");
  // Makes the fake "which" report an engine that is not installed. The look-up then succeeds and
  // the failure comes from starting the program, which gives the system's error text instead of
  // "no tts backend".
  setenv("QUVEL_FAKE_WHICH_ALWAYS", "1", 1);
  auto result = tts_speak("hello", std::nullopt, 1.0f);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace quvel
