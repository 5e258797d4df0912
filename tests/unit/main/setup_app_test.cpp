/*
 * Checks that an address counts as external by its first four bytes alone, compared with "http"
 * exactly as written.
 */
#include "src/main/setup_app.h"

#include <gtest/gtest.h>

namespace quvel {
namespace {

// Leading spaces and capitals aren't normalised first, so "  https:" and "HTTPS:" are both
// refused.
TEST(SetupApp, OnlyLowerCaseHttpAddressesAreExternal) {
  struct Case {
    const char* address;
    bool external;
  } const cases[] = {
      {"https://app.quvel.io/app/ostrel", true},
      {"http://app.quvel.io/", true},
      {"http", true},  // four bytes suffice; parsing decides afterwards
      {"htt", false},
      {"", false},
      {"HTTPS://app.quvel.io/", false},
      {"Https://app.quvel.io/", false},
      {"  https://app.quvel.io/", false},
      {"index.html", false},
      {"pello://localhost/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_external_address(c.address), c.external) << c.address;
}

}  // namespace
}  // namespace quvel
