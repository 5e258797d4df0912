// The URL API setters, and the state-override parser on bare records as URL patterns use it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "pello/url/url.h"
#include "pello/url/url_api.h"

namespace {

using pello::url::State;
using pello::url::Url;
using Setter = std::function<void(Url&, std::string_view)>;

// Runs URL setters on parsed URLs and the state-override parser on empty records. This map, built
// on the first call, turns the setter name of a table row into a function, so one test body serves
// all the setter tables. Refusals show up as an href that did not change, and the result must also
// parse back to itself. The override tests instead fill in a few fields first, because the scheme
// and the opaque flag of a record steer how a component is parsed.
const std::map<std::string, Setter>& setters() {
  static const std::map<std::string, Setter> table = {
      {"protocol", pello::url::set_protocol}, {"username", pello::url::set_username},
      {"password", pello::url::set_password}, {"host", pello::url::set_host},
      {"hostname", pello::url::set_hostname}, {"port", pello::url::set_port},
      {"pathname", pello::url::set_pathname}, {"search", pello::url::set_search},
      {"hash", pello::url::set_hash},
  };
  return table;
}

struct SetterCase {
  const char* href;
  const char* setter;
  const char* value;
  const char* expected;  // href afterwards; equal to href when the value is refused
};

class Setters : public testing::TestWithParam<SetterCase> {};

// Setter returns nothing, so a refused value can be seen solely by comparing the href.
TEST_P(Setters, ChangeOrKeepTheUrl) {
  const auto& c = GetParam();
  auto url = pello::url::parse(c.href);
  ASSERT_TRUE(url) << c.href;
  // at() throws for a name that is not in the table, so a misspelt row fails instead of testing
  // nothing.
  setters().at(c.setter)(*url, c.value);
  EXPECT_EQ(url->href(), c.expected) << c.setter << " = \"" << c.value << "\" on " << c.href;
  // What a setter leaves must read back as the same URL.
  auto again = pello::url::parse(url->href());
  ASSERT_TRUE(again) << url->href();
  EXPECT_EQ(again->href(), url->href());
}

// The value is read up to its first colon, so WSS:junk sets wss. A change may not cross between
// special and non-special schemes. Nor may it give a file URL credentials or a port, or take a
// file URL with an empty host to http. A port equal to the new scheme's default is dropped: 80
// vanishes on the way from https to http.
INSTANTIATE_TEST_SUITE_P(
    Protocol, Setters,
    testing::Values(SetterCase{"https://example.com/a", "protocol", "http", "http://example.com/a"},
                    SetterCase{"https://x/", "protocol", "WSS:junk", "wss://x/"},
                    SetterCase{"https://x:80/", "protocol", "http", "http://x/"},  // port becomes the default
                    SetterCase{"https://x/", "protocol", "foo", "https://x/"},     // special to non-special
                    SetterCase{"foo://h/", "protocol", "http", "foo://h/"},        // non-special to special
                    SetterCase{"http://u@h/", "protocol", "file", "http://u@h/"},  // credentials into file
                    SetterCase{"http://h:8/", "protocol", "file", "http://h:8/"},  // port into file
                    SetterCase{"file:///x", "protocol", "http", "file:///x"},      // empty host out of file
                    SetterCase{"https://x/", "protocol", "1http", "https://x/"},
                    SetterCase{"https://x/", "protocol", "ht tp", "https://x/"}));

// Delimiters in the value are escaped, or an "@" or ":" would split the credentials differently
// when read back. An empty password also removes the colon. File URLs and URLs with an empty or no
// host cannot hold credentials and stay as they are.
INSTANTIATE_TEST_SUITE_P(Credentials, Setters,
                         testing::Values(SetterCase{"https://x/", "username", "a b@c", "https://a%20b%40c@x/"},
                                         SetterCase{"https://x/", "password", "p:w", "https://:p%3Aw@x/"},
                                         SetterCase{"https://u:p@x/", "password", "", "https://u@x/"},
                                         SetterCase{"file:///p", "username", "u", "file:///p"},
                                         SetterCase{"sc:opaque", "username", "u", "sc:opaque"},
                                         SetterCase{"sc:///p", "password", "p", "sc:///p"}));  // empty host

// The host setter may take a port along; hostname refuses y:2 as a whole. The host setter is not
// all or nothing: h:x stores the host before the port fails. An empty host is refused for https,
// and for sc when credentials are present, but is accepted for plain sc. Percent-decoding and
// lowercasing are for special schemes: sc keeps EX%41mple.
INSTANTIATE_TEST_SUITE_P(
    Host, Setters,
    testing::Values(SetterCase{"https://x/p", "host", "example.com:8080", "https://example.com:8080/p"},
                    SetterCase{"https://x:1/p", "host", "y", "https://y:1/p"},  // port stays
                    SetterCase{"https://x/p", "host", "EXAMPLE.com/ignored", "https://example.com/p"},
                    SetterCase{"https://x/", "host", "[::1]:99", "https://[::1]:99/"},
                    SetterCase{"https://x/p", "host", "", "https://x/p"},
                    SetterCase{"https://x/p", "host", "a b", "https://x/p"},
                    SetterCase{"https://x/p", "host", "h:x", "https://h/p"},  // host taken, then the port fails
                    SetterCase{"sc://x/p", "host", "", "sc:///p"}, SetterCase{"sc://u@x/p", "host", "", "sc://u@x/p"},
                    SetterCase{"file://x/p", "host", "localhost", "file:///p"},
                    SetterCase{"sc:opaque", "host", "x", "sc:opaque"},
                    SetterCase{"https://x:1/", "hostname", "y:2", "https://x:1/"},
                    SetterCase{"https://x/", "hostname",
                               "B\xC3\xBC"
                               "cher.de",
                               "https://xn--bcher-kva.de/"},
                    SetterCase{"https://x/", "hostname", "0x7f.1", "https://127.0.0.1/"},
                    SetterCase{"sc://x/", "hostname", "EX%41mple", "sc://EX%41mple/"}));

// Leading digits count and the rest is ignored, so 12ab gives 12, while a value without a leading
// digit changes nothing. The limit is on the number, not its length: 0065535 is 65535 and fits,
// 65536 does not. The empty string and the scheme's default port both clear the port.
INSTANTIATE_TEST_SUITE_P(Port, Setters,
                         testing::Values(SetterCase{"https://x/", "port", "8080", "https://x:8080/"},
                                         SetterCase{"https://x:8080/", "port", "443", "https://x/"},
                                         SetterCase{"https://x:8080/", "port", "", "https://x/"},
                                         SetterCase{"https://x/", "port", "12ab", "https://x:12/"},
                                         SetterCase{"https://x/", "port", "0065535", "https://x:65535/"},
                                         SetterCase{"https://x/", "port", "ab", "https://x/"},
                                         SetterCase{"https://x/", "port", "65536", "https://x/"},
                                         SetterCase{"file://h/", "port", "1", "file://h/"}));

INSTANTIATE_TEST_SUITE_P(Path, Setters,
                         testing::Values(SetterCase{"https://x/a", "pathname", "b/../c d", "https://x/c%20d"},
                                         SetterCase{"https://x/a", "pathname", "", "https://x/"},
                                         SetterCase{"https://x/a", "pathname", "?#", "https://x/%3F%23"},
                                         SetterCase{"sc://x/a", "pathname", "", "sc://x"},
                                         SetterCase{"sc:/a", "pathname", "", "sc:/"},
                                         SetterCase{"sc:/a", "pathname", "//h", "sc:/.//h"},
                                         SetterCase{"sc:opaque", "pathname", "x", "sc:opaque"},
                                         SetterCase{"file:///x", "pathname", "C|/a", "file:///C:/a"}));

// One leading "?" or "#" is dropped, so ## leaves a fragment of "#". An empty value removes the
// component together with its mark. In a query "#" is escaped, or it would start a fragment. The
// apostrophe is escaped for special schemes alone.
INSTANTIATE_TEST_SUITE_P(QueryAndFragment, Setters,
                         testing::Values(SetterCase{"https://x/?a", "search", "b c", "https://x/?b%20c"},
                                         SetterCase{"https://x/?a", "search", "?q#f", "https://x/?q%23f"},
                                         SetterCase{"https://x/?a#h", "search", "", "https://x/#h"},
                                         SetterCase{"https://x/", "search", "'", "https://x/?%27"},
                                         SetterCase{"sc://x/", "search", "'", "sc://x/?'"},
                                         SetterCase{"https://x/#a", "hash", "b c", "https://x/#b%20c"},
                                         SetterCase{"https://x/#a", "hash", "", "https://x/"},
                                         SetterCase{"https://x/", "hash", "##", "https://x/##"},
                                         SetterCase{"sc:a b#c", "hash", "d", "sc:a b#d"}));

TEST(SetHref, ReplacesOrKeeps) {
  auto url = pello::url::parse("https://x/");
  ASSERT_TRUE(url);
  EXPECT_TRUE(pello::url::set_href(*url, "http://y/z"));
  EXPECT_EQ(url->href(), "http://y/z");
  // A value that does not parse must leave the record whole, not cleared or half replaced.
  EXPECT_FALSE(pello::url::set_href(*url, "not a url"));
  EXPECT_EQ(url->href(), "http://y/z");
}

// The parser run on a bare record, one component at a time.
TEST(StateOverride, ComponentsOfABareRecord) {
  // A bare record's empty scheme is not special, so only a non-special scheme replaces it.
  Url scheme;
  EXPECT_TRUE(pello::url::parse_with_override("Web+Demo:", scheme, State::SchemeStart));
  EXPECT_EQ(scheme.scheme, "web+demo");
  // True means that the text was well formed, not that the record changed: the scheme stays
  // web+demo.
  EXPECT_TRUE(pello::url::parse_with_override("http:", scheme, State::SchemeStart));
  EXPECT_EQ(scheme.scheme, "web+demo");
  // A scheme has to begin with a letter.
  EXPECT_FALSE(pello::url::parse_with_override("-x:", scheme, State::SchemeStart));

  Url port;
  // The scheme comes first because the port is compared with its default: 443 is then stored as no
  // port at all.
  port.scheme = "https";
  EXPECT_TRUE(pello::url::parse_with_override("443", port, State::Port));
  EXPECT_FALSE(port.port.has_value());
  EXPECT_TRUE(pello::url::parse_with_override("8080", port, State::Port));
  EXPECT_EQ(port.port, 8080);
  // With no digit to take, or with a number above 65535, the override reports failure, where the
  // port setter shows an unchanged URL.
  EXPECT_FALSE(pello::url::parse_with_override("x", port, State::Port));
  EXPECT_FALSE(pello::url::parse_with_override("99999", port, State::Port));

  Url path;
  // Traced by segment: "a" is kept, "." is skipped, "b" is added and removed again by "..", and "c
  // d" becomes c%20d.
  EXPECT_TRUE(pello::url::parse_with_override("/a/./b/../c d", path, State::PathStart));
  EXPECT_EQ(path.serialize_path(), "/a/c%20d");

  Url special_path;
  // A special scheme makes the backslash a separator. The input splits into a, b, %2e%2E and c;
  // the escaped dots count as "..", remove b and leave /a/c.
  special_path.scheme = "http";
  EXPECT_TRUE(pello::url::parse_with_override("a\\b/%2e%2E/c", special_path, State::PathStart));
  EXPECT_EQ(special_path.serialize_path(), "/a/c");

  // The empty scheme is not special, so the host is opaque: its case is kept, but a space is still
  // refused.
  Url opaque_host;
  EXPECT_TRUE(pello::url::parse_with_override("EXample", opaque_host, State::Hostname));
  EXPECT_EQ(opaque_host.host, "EXample");
  EXPECT_FALSE(pello::url::parse_with_override("a b", opaque_host, State::Hostname));

  Url domain;
  // Setting https is what turns the same kind of text into a domain, which is lowercased.
  domain.scheme = "https";
  EXPECT_TRUE(pello::url::parse_with_override("EXample.COM", domain, State::Hostname));
  EXPECT_EQ(domain.host, "example.com");

  Url opaque;
  // An opaque path is not split into segments: the space stays as it is and just the control byte
  // is escaped.
  opaque.opaque_path = true;
  opaque.path = "";
  EXPECT_TRUE(pello::url::parse_with_override("a b\x01", opaque, State::OpaquePath));
  EXPECT_EQ(opaque.serialize_path(), "a b%01");

  Url query;
  // Puts the record in the state it would have after a "?": a query that is present but empty. "#"
  // is then data and is escaped, and the apostrophe stays because the scheme is not special.
  query.query.emplace();
  EXPECT_TRUE(pello::url::parse_with_override("a b#c'", query, State::Query));
  EXPECT_EQ(query.query, "a%20b%23c'");

  Url fragment;
  fragment.fragment.emplace();
  EXPECT_TRUE(pello::url::parse_with_override("a`b", fragment, State::Fragment));
  EXPECT_EQ(fragment.fragment, "a%60b");

  Url user;
  // These two write into a record that has no host, where the setters in the table above leave the
  // URL alone.
  pello::url::set_the_username(user, "a:b");
  pello::url::set_the_password(user, "@");
  EXPECT_EQ(user.username, "a%3Ab");
  EXPECT_EQ(user.password, "%40");
}

// Outer spaces are trimmed when a whole URL is parsed, not when a component is, so they survive
// here as %20. Tabs and newlines go wherever they stand, which joins "a" and "b". The missing
// leading slash is added.
TEST(StateOverride, TabsAndNewlinesAreDroppedButSpacesKept) {
  Url path;
  EXPECT_TRUE(pello::url::parse_with_override(" a\t\nb ", path, State::PathStart));
  EXPECT_EQ(path.serialize_path(), "/%20ab%20");
}

}  // namespace
