/*
 * Checks the text steps that lead from a ticket and a page URL to the sign-in session URL. path_of
 * cuts a full URL down to its path, query and fragment, and handoff_url encodes that and the
 * ticket as two query values. The expected strings are exact, down to the case of the hex digits.
 */
#include <string>

#include <gtest/gtest.h>

#include "shared_signin/handoff.h"
#include "shared_signin/settings.h"

namespace shared_signin {
namespace {

// Encoding works byte by byte, so the two bytes of "ü" give "%C3%BC". The slash is encoded as
// well.
TEST(PercentEncode, CopiesUnreservedAndEncodesTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {" ", "%20"},
      {"/", "%2F"},
      {"?", "%3F"},
      {"&", "%26"},
      {"=", "%3D"},
      {"%", "%25"},
      {"+", "%2B"},
      {"\xC3\xBC", "%C3%BC"},
      {std::string("\0\x7f\xff", 3), "%00%7F%FF"},
      {"/app/x?a=1#f", "%2Fapp%2Fx%3Fa%3D1%23f"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(percent_encode(in), out) << in;
}

// What precedes the first "/", "?" or "#" after the separator is dropped. Leading slashes shrink
// to one because a browser reads "//x" as a host, not a path.
TEST(PathOf, KeepsPathQueryAndFragmentWithOneLeadingSlash) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "/"},
      {"abc", "/"},
      {"https://app.quvel.io", "/"},
      {"https://app.quvel.io/", "/"},
      {"https://app.quvel.io?x=1", "/?x=1"},
      {"https://app.quvel.io#frag", "/#frag"},
      {"https://app.quvel.io/app/ostrel?standalone=1&sv=2.0.0.14", "/app/ostrel?standalone=1&sv=2.0.0.14"},
      {"https://user:pw@app.quvel.io:8443/a/b?q#f", "/a/b?q#f"},
      {"//x", "/x"},
      {"https://app.quvel.io//a//b", "/a//b"},
      {"https://app.quvel.io///", "/"},
      {"  https://app.quvel.io/p  \n", "/p"},
      {"\xE2\x80\x83https://app.quvel.io/p\xE3\x80\x80", "/p"},  // Unicode spaces trimmed
      {"x://a://b/c", "/b/c"},  // only the first separator is dropped: "a://b/c" gives "//b/c"
      {"?q", "/?q"},
      {"#", "/#"},
      {"/", "/"},
      {"https://app.quvel.io/a b", "/a b"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(path_of(in), out) << in;
}

TEST(HandoffUrl, CarriesEncodedTicketAndNextPath) {
  EXPECT_EQ(std::string(signin_origin), "https://app.quvel.io");
  EXPECT_EQ(handoff_url("abc+/=", path_of("https://app.quvel.io")),
            "https://app.quvel.io/api/sso/session?ticket=abc%2B%2F%3D&next=%2F");
  // Left bare, the "&" would end the next value and make "sv" a parameter of the session URL
  // itself.
  EXPECT_EQ(handoff_url("T", "/app/ostrel?standalone=1&sv=2"),
            "https://app.quvel.io/api/sso/session?ticket=T&next=%2Fapp%2Fostrel%3Fstandalone%3D1%26sv%3D2");
}

}  // namespace
}  // namespace shared_signin
