// The shared sign-in switch, read from the environment at every call.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "src/signin/signin_switch.h"

namespace {

using quvel::signin::shared_signin_enabled;

struct SwitchCase {
  // Optional so that an unset variable stays distinct from one set to the empty string; the test
  // takes a different path for each.
  std::optional<std::string> value;  // none: unset
  bool enabled;
};

class SwitchTest : public ::testing::TestWithParam<SwitchCase> {
 protected:
  // Removes the variable after each case, so no value leaks into the next test.
  void TearDown() override { ::unsetenv("QUVEL_SHARED_SIGNIN"); }
};

TEST_P(SwitchTest, ValueDecides) {
  const SwitchCase& c = GetParam();
  if (c.value) {
    ::setenv("QUVEL_SHARED_SIGNIN", c.value->c_str(), 1);
  } else {
    ::unsetenv("QUVEL_SHARED_SIGNIN");
  }
  EXPECT_EQ(shared_signin_enabled(), c.enabled) << (c.value ? "\"" + *c.value + "\"" : "unset");
}

// Only a value that is exactly "0" once Unicode white space is trimmed turns the switch off. It is
// compared as text, not as a number: "00" and "+0" leave it on, and so does a stray \xFF byte
// beside the 0. Some literals are split because a hex escape would otherwise take the following 0
// as one more digit.
INSTANTIATE_TEST_SUITE_P(Values, SwitchTest,
                         ::testing::Values(SwitchCase{std::nullopt, true}, SwitchCase{"0", false},
                                           SwitchCase{" 0 ", false}, SwitchCase{"\t0\n", false},
                                           SwitchCase{"\xC2\xA0"
                                                      "0\xE2\x80\x83",
                                                      false},  // no-break space, em space
                                           SwitchCase{"", true}, SwitchCase{"   ", true}, SwitchCase{"00", true},
                                           SwitchCase{"false", true}, SwitchCase{"off", true}, SwitchCase{"1", true},
                                           SwitchCase{"0 0", true}, SwitchCase{"+0", true}, SwitchCase{"0\xFF", true},
                                           SwitchCase{"\xFF"
                                                      "0",
                                                      true}));

// The value changes several times within one process, so an answer cached at the first call would
// fail the second check.
TEST(Switch, IsReadAfreshAtEveryCall) {
  ::setenv("QUVEL_SHARED_SIGNIN", "0", 1);
  EXPECT_FALSE(shared_signin_enabled());
  ::setenv("QUVEL_SHARED_SIGNIN", "1", 1);
  EXPECT_TRUE(shared_signin_enabled());
  ::setenv("QUVEL_SHARED_SIGNIN", " 0", 1);
  EXPECT_FALSE(shared_signin_enabled());
  ::unsetenv("QUVEL_SHARED_SIGNIN");
  EXPECT_TRUE(shared_signin_enabled());
}

}  // namespace
