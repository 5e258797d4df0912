/*
 * Checks that the WebKit defaults fill in variables that are absent and leave present ones alone,
 * and that the environment helpers report bad names. The tests change the real process
 * environment, so each sets or clears the variables it depends on before it checks them.
 */
#include "src/main/webkit_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "src/main/env_vars.h"

namespace {

constexpr const char* kDmabuf = "WEBKIT_DISABLE_DMABUF_RENDERER";
constexpr const char* kCompositing = "WEBKIT_DISABLE_COMPOSITING_MODE";

// This test is its own process, so it may change the real environment.
void put(const char* name, std::optional<std::string> value) {
  // nullopt removes the variable while "" sets it to empty, two states that the cases below tell
  // apart.
  if (value) {
    ASSERT_EQ(::setenv(name, value->c_str(), 1), 0);
  } else {
    ASSERT_EQ(::unsetenv(name), 0);
  }
}

struct DefaultsCase {
  const char* what;
  std::optional<std::string> dmabuf_before;
  std::optional<std::string> compositing_before;
  std::string dmabuf_after;
  std::string compositing_after;
};

TEST(WebkitDefaults, SetOnlyWhereAbsent) {
  // Presence alone counts, not the value: "0", "" and bytes that aren't UTF-8 all stay. The two
  // variables are decided separately, so one being set doesn't stop the other from getting "1".
  const DefaultsCase cases[] = {
      {"both absent", std::nullopt, std::nullopt, "1", "1"},
      {"zero and empty are kept", "0", "", "0", ""},
      {"one present", "0", std::nullopt, "0", "1"},
      {"the other present", std::nullopt, "yes", "1", "yes"},
      {"a value that is not UTF-8 is kept", "\xFF\xFE", std::nullopt, "\xFF\xFE", "1"},
      {"already 1", "1", "1", "1", "1"},
  };
  for (const auto& c : cases) {
    put(kDmabuf, c.dmabuf_before);
    put(kCompositing, c.compositing_before);
    ASSERT_TRUE(quvel::apply_webkit_defaults().ok()) << c.what;
    EXPECT_EQ(quvel::env_var(kDmabuf), c.dmabuf_after) << c.what;
    EXPECT_EQ(quvel::env_var(kCompositing), c.compositing_after) << c.what;
  }
}

// The second call finds the "1" written by the first and must treat it like a value that the user
// set.
TEST(WebkitDefaults, RunningTwiceChangesNothing) {
  put(kDmabuf, std::nullopt);
  put(kCompositing, "0");
  ASSERT_TRUE(quvel::apply_webkit_defaults().ok());
  ASSERT_TRUE(quvel::apply_webkit_defaults().ok());
  EXPECT_EQ(quvel::env_var(kDmabuf), "1");
  EXPECT_EQ(quvel::env_var(kCompositing), "0");
}

TEST(EnvVars, SetAndReadBack) {
  ASSERT_TRUE(quvel::set_env_var("QUVEL_TEST_ENV_VAR", "a value").ok());
  EXPECT_EQ(quvel::env_var("QUVEL_TEST_ENV_VAR"), "a value");
  ASSERT_EQ(::unsetenv("QUVEL_TEST_ENV_VAR"), 0);
  EXPECT_EQ(quvel::env_var("QUVEL_TEST_ENV_VAR"), std::nullopt);
  // setenv itself refuses a name that is empty or contains "=", and the helper has to pass that
  // failure on.
  EXPECT_FALSE(quvel::set_env_var("BAD=NAME", "x").ok());
  EXPECT_FALSE(quvel::set_env_var("", "x").ok());
}

}  // namespace
