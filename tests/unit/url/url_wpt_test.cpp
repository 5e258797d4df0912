// Conformance: the URL parser cases and the host-to-ASCII cases of the web-platform-tests.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pello/url/url.h"
#include "pello/url/url_api.h"
#include "tests/unit/url/wpt_data.h"

namespace {

using pello::url::Url;

// Runs two JSON files of web-platform-tests cases through the URL parser and judges each file by
// its pass rate, not case by case. Each loop sorts its cases into one Tally as passed, failed or
// skipped, and report prints the details and makes the final check after the loop. A few failing
// cases can therefore appear in the output of a test that passes. If a data file cannot be loaded,
// its test is skipped.
constexpr double kRequiredPassRate = 0.99;

// Skipped cases stay out of the total, so they neither raise nor lower the pass rate.
struct Tally {
  int passed = 0;
  std::vector<std::string> failures;
  std::vector<std::string> skipped;

  void report(const char* what) const {
    int total = passed + static_cast<int>(failures.size());
    for (const auto& f : failures) std::cout << "  FAILED " << f << "\n";
    for (const auto& s : skipped) std::cout << "  SKIPPED " << s << "\n";
    std::cout << what << ": " << passed << "/" << total << " passed, " << skipped.size() << " skipped\n";
    // Stops before a division by zero, and keeps a data file that yields no counted case from
    // looking like a pass.
    ASSERT_GT(total, 0);
    // Without the cast, integer division would give 0 for anything short of a full pass. With it,
    // 198 of 200 is 0.99 and passes, while 197 is 0.985 and fails.
    EXPECT_GE(static_cast<double>(passed) / total, kRequiredPassRate)
        << failures.size() << " " << what << " cases fail";
  }
};

// Compares each expected field present in the case; returns the first mismatch, if any.
std::string mismatch(const nlohmann::json& expected, const Url& url) {
  const std::pair<const char*, std::string> fields[] = {
      {"href", pello::url::href(url)},         {"protocol", pello::url::protocol(url)},
      {"username", pello::url::username(url)}, {"password", pello::url::password(url)},
      {"host", pello::url::host(url)},         {"hostname", pello::url::hostname(url)},
      {"port", pello::url::port(url)},         {"pathname", pello::url::pathname(url)},
      {"search", pello::url::search(url)},     {"hash", pello::url::hash(url)},
      {"origin", pello::url::origin(url)},
  };
  for (const auto& [name, actual] : fields) {
    // A field the case does not name is not checked, so a difference there goes unnoticed.
    if (!expected.contains(name)) continue;
    // Throws if the field is not a JSON string, so malformed test data ends the test instead of
    // comparing as unequal.
    const auto& want = expected[name].get_ref<const std::string&>();
    if (want != actual) return std::string(name) + ": got \"" + actual + "\", want \"" + want + "\"";
  }
  // Empty means that the fields agree; a mismatch begins with the field name and so cannot be
  // empty.
  return {};
}

TEST(UrlConformance, UrlTestData) {
  auto data = url_test::load_wpt("urltestdata.json");
  if (!data) GTEST_SKIP() << "urltestdata.json not found under QUVEL_WPT_DIR";
  Tally tally;
  for (const auto& c : *data) {
    if (c.is_string()) continue;  // comments between the cases
    const auto& input = c["input"].get_ref<const std::string&>();
    std::string label = "input \"" + input + "\"";
    url_test::ExactBuffer input_buf(input);

    std::optional<Url> base;
    // Kept apart from an empty base, which also describes a case that has none: without the flag,
    // a broken base would let the input be parsed as if no base had been given.
    bool base_failed = false;
    if (c.contains("base") && c["base"].is_string()) {
      const auto& base_text = c["base"].get_ref<const std::string&>();
      label += " base \"" + base_text + "\"";
      url_test::ExactBuffer base_buf(base_text);
      auto parsed_base = pello::url::parse(base_buf.view());
      if (parsed_base) {
        // Moved into the outer optional because parsed_base ends with this block, while the parse
        // below needs a pointer to the base.
        base = std::move(parsed_base).value();
      } else {
        base_failed = true;
      }
    }
    // Cases that expect success may leave the key out, hence the default.
    bool want_failure = c.value("failure", false);
    if (base_failed) {
      // A base that does not parse makes the whole case a failure.
      if (want_failure) {
        ++tally.passed;
      } else {
        tally.failures.push_back(label + ": base failed to parse");
      }
      continue;
    }
    auto result = pello::url::parse(input_buf.view(), base ? &*base : nullptr);
    if (want_failure) {
      if (!result) {
        ++tally.passed;
      } else {
        tally.failures.push_back(label + ": parsed as \"" + result->href() + "\", want failure");
      }
      continue;
    }
    if (!result) {
      tally.failures.push_back(label + ": failed, want \"" + c.value("href", std::string()) + "\"");
      continue;
    }
    std::string diff = mismatch(c, *result);
    if (diff.empty()) {
      ++tally.passed;
    } else {
      tally.failures.push_back(label + ": " + diff);
    }
  }
  tally.report("urltestdata");
}

// Hosts whose expected form comes from the UTS #46 mapping data of Unicode 15.1, which changed
// the status of these code points (U+1E9E now maps to U+00DF; U+180E and U+206B are ignored;
// U+04C0, U+2183 and U+2F868 became mapped or valid). An ICU with older data gives the old answer,
// so they are skipped there, and only there.
bool needs_unicode_15_1_idna_data(const std::string& input) {
  static const char* const kInputs[] = {
      "look\u180Eout.net", "look\u206Bout.net", "\u04C0.com",     "\U0002F868.com",
      "\u2183.com",        "\u1E9E.com",        "\u1E9E.foo.com",
  };
  UVersionInfo version;
  u_getUnicodeVersion(version);
  // The major version decides first: 15.0 is old data, 15.1 is not, and 16.0 is not although its
  // minor number is 0.
  bool old_data = version[0] < 15 || (version[0] == 15 && version[1] < 1);
  // The whole host must match a list entry, so another host that contains one of these characters
  // still runs.
  return old_data && std::find(std::begin(kInputs), std::end(kInputs), input) != std::end(kInputs);
}

// Each host case runs through the parser and through both host setters.
TEST(UrlConformance, ToAscii) {
  auto data = url_test::load_wpt("toascii.json");
  if (!data) GTEST_SKIP() << "toascii.json not found under QUVEL_WPT_DIR";
  Tally tally;
  for (const auto& c : *data) {
    if (c.is_string()) continue;
    const auto& input = c["input"].get_ref<const std::string&>();
    // Stays empty when the case gives no string as output, which means that the host must be
    // refused.
    std::optional<std::string> output;
    if (c["output"].is_string()) output = c["output"].get<std::string>();
    std::string label = "host \"" + input + "\"";
    if (needs_unicode_15_1_idna_data(input)) {
      tally.skipped.push_back(label + " (needs Unicode 15.1 IDNA data)");
      continue;
    }

    std::string problem;
    // The path after the host shows whether the host ended where it should: a host that took in or
    // gave up characters would change the pathname or the href checked below.
    std::string text = "https://" + input + "/x";
    url_test::ExactBuffer buf(text);
    auto parsed = pello::url::parse(buf.view());
    if (!output) {
      if (parsed) problem = "parsed as \"" + parsed->href() + "\", want failure";
    } else if (!parsed) {
      problem = "failed, want \"" + *output + "\"";
    } else if (pello::url::host(*parsed) != *output || pello::url::hostname(*parsed) != *output ||
               pello::url::pathname(*parsed) != "/x" || parsed->href() != "https://" + *output + "/x") {
      problem = "parsed as \"" + parsed->href() + "\"";
    }
    for (bool via_hostname : {false, true}) {
      // One problem is enough, so each case adds a single entry to the tally.
      if (!problem.empty()) break;
      // Parsed afresh for each setter, so the second does not start from what the first left
      // behind.
      auto url = pello::url::parse("https://x/x");
      ASSERT_TRUE(url);
      url_test::ExactBuffer value(input);
      if (via_hostname) {
        pello::url::set_hostname(*url, value.view());
      } else {
        pello::url::set_host(*url, value.view());
      }
      // A setter that refuses its value keeps the old host, so the starting host "x" is the right
      // answer for a host that must fail.
      std::string want = output.value_or("x");
      if (pello::url::host(*url) != want) {
        problem = std::string(via_hostname ? "hostname" : "host") + " setter gave \"" + pello::url::host(*url) + "\"";
      }
    }
    if (problem.empty()) {
      ++tally.passed;
    } else {
      tally.failures.push_back(label + ": " + problem);
    }
  }
  tally.report("toascii");
}

}  // namespace
