// The host parser on its own: addresses, domains, opaque hosts and the strict domain check.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "pello/url/host.h"
#include "pello/url/idna.h"
#include "pello/url/percent_encode.h"
#include "pello/url/url.h"

namespace {

// Drives the host code through tables of inputs and through direct calls. Rows of HostCase reach
// one parameterized body, which calls parse_host and compares either the text or the fact of
// failure, so a new host needs no more than a row. Further tests call domain_to_ascii, the
// percent-encode sets and idna_to_ascii directly. The long-name test has no fixed answers: it
// compares two conversions of the same name with each other. The last test sends a very long host
// through the whole URL parser.
struct HostCase {
  const char* input;
  bool opaque;
  std::optional<std::string> expected;  // nullopt: failure
};

class HostParser : public testing::TestWithParam<HostCase> {};

// The optional keeps an expected empty host apart from an expected failure: the opaque row with
// empty input must succeed and give empty text.
TEST_P(HostParser, ParsesOrFails) {
  const auto& c = GetParam();
  auto host = pello::url::parse_host(c.input, c.opaque);
  if (!c.expected) {
    EXPECT_FALSE(host) << c.input << " gave " << (host ? *host : "");
  } else {
    // The fatal check ends the test before a failed result is dereferenced below.
    ASSERT_TRUE(host) << c.input << ": " << host.error();
    EXPECT_EQ(*host, *c.expected) << c.input;
  }
}

// The last part fills the bytes that remain: in 1.2.65535 it covers two, and 65535 = 255 * 256 +
// 255 gives 255.255, while 65536 no longer fits. A single part covers four bytes, so 4294967295 is
// the largest. A numeric-looking last label commits the host to IPv4, hence example.09 fails
// instead of becoming a domain. With the opaque flag set, 0xffffffff stays text.
INSTANTIATE_TEST_SUITE_P(
    Ipv4, HostParser,
    testing::Values(HostCase{"192.168.0.1", false, "192.168.0.1"}, HostCase{"0x7f.1", false, "127.0.0.1"},
                    HostCase{"0300.0250.0.1", false, "192.168.0.1"},  // octal parts
                    HostCase{"4294967295", false, "255.255.255.255"}, HostCase{"4294967296", false, std::nullopt},
                    HostCase{"1.2.3.4.", false, "1.2.3.4"}, HostCase{"1.2.3.4.5", false, std::nullopt},
                    HostCase{"1.256.3.4", false, std::nullopt}, HostCase{"1.2.65536", false, std::nullopt},
                    HostCase{"1.2.65535", false, "1.2.255.255"}, HostCase{"09", false, std::nullopt},
                    HostCase{"0x", false, "0.0.0.0"},
                    HostCase{"example.0x1g", false, "example.0x1g"},  // not a number: a domain
                    HostCase{"example.09", false, std::nullopt},      // looks numeric, then fails
                    HostCase{"%31%32%37.0.0.1", false, "127.0.0.1"}, HostCase{"0xffffffff", true, "0xffffffff"}));

// An embedded IPv4 address becomes two hex pieces: 1.2 gives 0x0102, printed 102, and 3.4 gives
// 304. A lone zero piece is not shortened to "::". The brackets decide before the opaque flag
// does, so [ABCD::EF] is an address with the flag set. %5D does not count as the closing bracket.
INSTANTIATE_TEST_SUITE_P(
    Ipv6, HostParser,
    testing::Values(HostCase{"[0:0::1]", false, "[::1]"}, HostCase{"[::]", false, "[::]"},
                    HostCase{"[1:0:0:2:0:0:0:3]", false, "[1:0:0:2::3]"},    // the longer zero run wins
                    HostCase{"[1:0:0:2:0:0:3:4]", false, "[1::2:0:0:3:4]"},  // the first of equal runs
                    HostCase{"[1:2:3:4:5:6:7:0]", false, "[1:2:3:4:5:6:7:0]"},
                    HostCase{"[::ffff:1.2.3.4]", false, "[::ffff:102:304]"}, HostCase{"[ABCD::EF]", true, "[abcd::ef]"},
                    HostCase{"[::1", false, std::nullopt}, HostCase{"[:1::]", false, std::nullopt},
                    HostCase{"[1::2::3]", false, std::nullopt}, HostCase{"[1:2:3:4:5:6:7]", false, std::nullopt},
                    HostCase{"[12345::]", false, std::nullopt}, HostCase{"[::1.2.3]", false, std::nullopt},
                    HostCase{"[::01.2.3.4]", false, std::nullopt}, HostCase{"[::1%5D", false, std::nullopt}));

// Percent-escapes are decoded before the domain is checked, so %41 is lowercased to "a" and a%20b
// fails just as "a b" does. Some literals are split after an escape because a hex escape takes as
// many hex digits as follow: without the break, the "c" of "cher" would join \xBC.
INSTANTIATE_TEST_SUITE_P(
    Domains, HostParser,
    testing::Values(HostCase{"EXAMPLE.com", false, "example.com"}, HostCase{"ex%41mple.com", false, "example.com"},
                    HostCase{"B\xC3\xBC"
                             "cher.de",
                             false, "xn--bcher-kva.de"},
                    HostCase{"\xE2\x98\x95.example", false, "xn--53h.example"},
                    HostCase{"fa\xC3\x9F.de", false, "xn--fa-hia.de"},  // non-transitional: sharp s stays
                    HostCase{"a b", false, std::nullopt}, HostCase{"a%20b", false, std::nullopt},
                    HostCase{"a^b", false, std::nullopt},
                    HostCase{"%C3%28", false, std::nullopt},                // ill-formed UTF-8 becomes U+FFFD
                    HostCase{"xn--a.\xC3\x9F", false, std::nullopt},        // bad Punycode next to Unicode
                    HostCase{"xn--a", false, "xn--a"},                      // plain ASCII is only lowercased
                    HostCase{"\xE2\x80\x8D.example", false, std::nullopt},  // joiner check
                    HostCase{"\xC3\xA9"
                             "a%",
                             true, "%C3%A9a%"},  // opaque: only encoded
                    HostCase{"a b", true, std::nullopt}, HostCase{"", true, ""}));

// The pairs differ in the strict flag alone, so a changed result can come from nothing else.
TEST(DomainToAscii, StrictAddsHyphenStd3AndLengthRules) {
  EXPECT_TRUE(pello::url::domain_to_ascii("-x.example", false));
  EXPECT_FALSE(pello::url::domain_to_ascii("-x.example", true));
  EXPECT_TRUE(pello::url::domain_to_ascii("a_b.example", false));
  EXPECT_FALSE(pello::url::domain_to_ascii("a_b.example", true));
  // DNS allows 63 bytes in a label, so 64 is the shortest label that is too long.
  std::string long_label(64, 'a');
  EXPECT_TRUE(pello::url::domain_to_ascii(long_label + ".example", false));
  EXPECT_FALSE(pello::url::domain_to_ascii(long_label + ".example", true));
  auto ok = pello::url::domain_to_ascii("WWW.Example.com", true);
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, "www.example.com");
}

TEST(PercentEncode, SetsGrowInOrder) {
  using namespace pello::url;
  // The fragment and query sets are not nested: the fragment set encodes the backtick and leaves
  // "#", the query set does the reverse. A change to one must not be assumed to carry over to the
  // other.
  EXPECT_EQ(utf8_percent_encode("a b\"#<>`{}?^'", kFragmentSet), "a%20b%22#%3C%3E%60{}?^'");
  EXPECT_EQ(utf8_percent_encode("a b\"#<>`{}?^'", kQuerySet), "a%20b%22%23%3C%3E`{}?^'");
  EXPECT_EQ(utf8_percent_encode("'", kSpecialQuerySet), "%27");
  EXPECT_EQ(utf8_percent_encode("?^`{}/", kPathSet), "%3F%5E%60%7B%7D/");
  EXPECT_EQ(utf8_percent_encode("/:;=@[\\]|", kUserinfoSet), "%2F%3A%3B%3D%40%5B%5C%5D%7C");
  EXPECT_EQ(utf8_percent_encode("$%&+,", kComponentSet), "%24%25%26%2B%2C");
  EXPECT_EQ(utf8_percent_encode("!'()~", kFormUrlencodedSet), "%21%27%28%29%7E");
  // Bytes from 0x80 up are encoded one at a time, so the two bytes of U+00E9 become two escapes.
  EXPECT_EQ(utf8_percent_encode("\x7F\xC3\xA9", kC0ControlSet), "%7F%C3%A9");
  // Decoding never fails on a bad escape: %zz and the cut-off %4 are copied through unchanged.
  EXPECT_EQ(percent_decode("%41%4a%zz%4"), "AJ%zz%4");
}

// Long names are converted a run of labels at a time; the answer must be the one ICU gives for
// the whole name: same text, same failures, the bidi rule across runs included.
TEST(DomainToAscii, LongNamesGiveTheAnswerOfOneCall) {
  // Left-to-right labels that keep the bidi rule, and the ones that make an answer.
  static const char* const kFillers[] = {"a", "b1", "\xC3\xA9", "xn--9ca"};
  // Not each entry is a single label: U+3002 counts as a dot in IDNA, so "ab", U+3002, "c" adds a
  // label, and the empty entry leaves two dots side by side.
  static const char* const kSpecial[] = {"0",
                                         "\xD7\x90",
                                         "\xD8\xA8",
                                         "\xD9\xA1",
                                         "\xD7\x90"
                                         "a",
                                         "a-",
                                         "-a",
                                         "a\xE2\x80\x8D",
                                         "xn--a",
                                         "",
                                         "\xC3\x89",
                                         "\xE3\x80\x82",
                                         "stra\xC3\x9F"
                                         "e",
                                         "\xCC\x81x",
                                         "ab\xE3\x80\x82"
                                         "c",
                                         "\xD7\x90\xD7\x91",
                                         "x\xD7\x90",
                                         "1\xD7\x90"};
  // A fixed seed keeps the names the same from run to run, so a failure can be repeated.
  std::mt19937 rng(31);
  int failures = 0;
  for (int i = 0; i < 400; ++i) {
    // Several runs of labels, with a few special labels anywhere: a right-to-left label in one
    // run and a label that breaks the bidi rule in another fail only together.
    std::vector<std::string> labels(150 + rng() % 300);
    for (std::string& label : labels) label = kFillers[rng() % std::size(kFillers)];
    // Places zero, one or two special labels. Two draws may hit the same slot, and then the later
    // one replaces the earlier.
    for (std::size_t k = rng() % 3; k > 0; --k) labels[rng() % labels.size()] = kSpecial[rng() % std::size(kSpecial)];
    std::string name;
    for (const std::string& label : labels) name += label + ".";
    // The loop above ends the name with a dot; dropping it half the time covers names with and
    // without the trailing dot.
    if (rng() % 2 == 0) name.pop_back();
    for (bool strict : {false, true}) {
      auto chunked = pello::url::idna_to_ascii(name, strict);
      auto whole = pello::url::idna_to_ascii_at_once(name, strict);
      // The fatal check also guards the dereferences below: once it passes, both results succeeded
      // or both failed.
      ASSERT_EQ(chunked.ok(), whole.ok()) << name << (strict ? " strict" : "");
      if (chunked.ok()) {
        EXPECT_EQ(*chunked, *whole) << name;
      } else {
        // Counts comparisons, not names: a name refused in both modes adds two.
        ++failures;
      }
    }
  }
  // Both outcomes occur, so both were compared.
  EXPECT_GT(failures, 100);
  // 400 names in two modes make 800 comparisons, so fewer than 700 failures means more than 100
  // successes.
  EXPECT_LT(failures, 700);
}

// There is no timer here: a conversion whose cost grew with the square of the 400,000 labels would
// show up as a test that hardly ends.
TEST(DomainToAscii, ManyNonAsciiLabelsFinish) {
  std::string host;
  for (int i = 0; i < 400000; ++i) host += "\xC3\xA9.";
  host += "x";
  auto url = pello::url::parse("https://" + host + "/");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->host->size(), 400000 * 8 + 1);  // "xn--9ca." each
  EXPECT_TRUE(url->host->starts_with("xn--9ca.xn--9ca."));
}

}  // namespace
