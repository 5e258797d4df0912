// Runs the web-platform-tests URL Pattern data: each case builds a pattern (from a
// constructor string, or from a dictionary of components), compares the normalized pattern
// texts, then tests and execs its inputs against the expected match.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "pello/url/url.h"
#include "pello/url/url_api.h"
#include "pello/url/url_pattern.h"

namespace pello::url {
namespace {

using nlohmann::json;

constexpr const char* kComponents[] = {"protocol", "username", "password", "hostname",
                                       "port",     "pathname", "search",   "hash"};

// The data holds lone UTF-16 surrogates, which a browser turns into U+FFFD when it reads the
// text as a USVString; the JSON reader would refuse them, so they are replaced first.
std::string replace_lone_surrogates(const std::string& raw) {
  auto hex4 = [&](std::size_t at, unsigned& value) {
    if (at + 6 > raw.size() || raw[at] != '\\' || raw[at + 1] != 'u') return false;
    value = 0;
    for (std::size_t k = at + 2; k < at + 6; ++k) {
      const char c = raw[k];
      unsigned digit = 0;
      if (c >= '0' && c <= '9')
        digit = static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        digit = static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        digit = static_cast<unsigned>(c - 'A' + 10);
      else
        return false;
      value = value * 16 + digit;
    }
    return true;
  };
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    if (raw[i] != '\\' || i + 1 >= raw.size()) {
      out.push_back(raw[i++]);
      continue;
    }
    unsigned value = 0;
    if (!hex4(i, value)) {
      out.append(raw, i, 2);  // any other escape, "\\" included, stays whole
      i += 2;
      continue;
    }
    if (value >= 0xD800 && value <= 0xDBFF) {
      unsigned low = 0;
      if (hex4(i + 6, low) && low >= 0xDC00 && low <= 0xDFFF) {
        out.append(raw, i, 12);
        i += 12;
        continue;
      }
      out += "\\uFFFD";
    } else if (value >= 0xDC00 && value <= 0xDFFF) {
      out += "\\uFFFD";
    } else {
      out.append(raw, i, 6);
    }
    i += 6;
  }
  return out;
}

UrlPatternInit init_of(const json& object) {
  UrlPatternInit init;
  auto take = [&](const char* key, std::optional<std::string>& field) {
    if (object.contains(key)) field = object[key].get<std::string>();
  };
  take("protocol", init.protocol);
  take("username", init.username);
  take("password", init.password);
  take("hostname", init.hostname);
  take("port", init.port);
  take("pathname", init.pathname);
  take("search", init.search);
  take("hash", init.hash);
  take("baseURL", init.base_url);
  return init;
}

const std::string& component_of(const UrlPattern& p, std::string_view name) {
  if (name == "protocol") return p.protocol();
  if (name == "username") return p.username();
  if (name == "password") return p.password();
  if (name == "hostname") return p.hostname();
  if (name == "port") return p.port();
  if (name == "pathname") return p.pathname();
  if (name == "search") return p.search();
  return p.hash();
}

const UrlPatternComponentResult& component_of(const UrlPatternResult& r, std::string_view name) {
  if (name == "protocol") return r.protocol;
  if (name == "username") return r.username;
  if (name == "password") return r.password;
  if (name == "hostname") return r.hostname;
  if (name == "port") return r.port;
  if (name == "pathname") return r.pathname;
  if (name == "search") return r.search;
  return r.hash;
}

// A URL component as the URL class's getter gives it, without its separator.
std::string base_component(const Url& url, std::string_view name) {
  if (name == "protocol") {
    std::string value = protocol(url);
    return value.empty() ? value : value.substr(0, value.size() - 1);
  }
  if (name == "username") return username(url);
  if (name == "password") return password(url);
  if (name == "hostname") return hostname(url);
  if (name == "port") return port(url);
  if (name == "pathname") return pathname(url);
  if (name == "search") {
    std::string value = search(url);
    return value.empty() ? value : value.substr(1);
  }
  std::string value = hash(url);
  return value.empty() ? value : value.substr(1);
}

bool listed(const json& entry, const char* key, std::string_view component) {
  if (!entry.contains(key)) return false;
  for (const json& item : entry[key]) {
    if (item.is_string() && item.get<std::string>() == component) return true;
  }
  return false;
}

// Whether the dictionary gives a component less specific than this one.
bool gives_earlier_component(const json& init, std::string_view component) {
  static const std::map<std::string_view, std::vector<const char*>> kEarlier = {
      {"protocol", {}},
      {"username", {}},
      {"password", {}},
      {"hostname", {"protocol"}},
      {"port", {"protocol", "hostname"}},
      {"pathname", {"protocol", "hostname", "port"}},
      {"search", {"protocol", "hostname", "port", "pathname"}},
      {"hash", {"protocol", "hostname", "port", "pathname", "search"}},
  };
  for (const char* earlier : kEarlier.at(component)) {
    if (init.contains(earlier)) return true;
  }
  return false;
}

enum class Form { String, Dictionary };

struct Outcome {
  bool passed = false;
  std::string why;
};

// Builds the pattern as the JavaScript constructor would for these arguments. Argument lists
// that no constructor takes count as a failed construction, as they throw there.
Result<UrlPattern> construct(const json& args) {
  if (args.empty()) return UrlPattern::create(UrlPatternInit{});
  auto options_of = [](const json& object) {
    UrlPatternOptions options;
    options.ignore_case = object.value("ignoreCase", false);
    return options;
  };
  const json& first = args[0];
  if (first.is_string()) {
    const std::string input = first.get<std::string>();
    if (args.size() == 1) return UrlPattern::create(input);
    if (args.size() == 2 && args[1].is_string()) {
      return UrlPattern::create(input, args[1].get<std::string>());
    }
    if (args.size() == 2 && args[1].is_object()) {
      return UrlPattern::create(input, std::nullopt, options_of(args[1]));
    }
    if (args.size() == 3 && args[1].is_string() && args[2].is_object()) {
      return UrlPattern::create(input, args[1].get<std::string>(), options_of(args[2]));
    }
    return Err{std::string("no such constructor")};
  }
  if (args.size() == 1) return UrlPattern::create(init_of(first));
  if (args.size() == 2 && args[1].is_object()) {
    return UrlPattern::create(init_of(first), options_of(args[1]));
  }
  return Err{std::string("a dictionary takes no base URL")};
}

Outcome run_case(const json& entry) {
  const json& args = entry["pattern"];
  const json& expected_obj = entry.contains("expected_obj") ? entry["expected_obj"] : json();
  Result<UrlPattern> created = construct(args);
  if (expected_obj.is_string() && expected_obj.get<std::string>() == "error") {
    if (created.ok()) return {false, "created a pattern that should be an error"};
    return {true, ""};
  }
  if (!created.ok()) return {false, "creation failed: " + created.error()};
  const UrlPattern& pattern = *created;

  // The normalized pattern texts. A component the case leaves out is "" when listed as
  // exactly empty, the dictionary's own text when it gives one, "*" when the dictionary gives
  // a less specific component, else the base URL's (never its username or password), else "*".
  if (expected_obj.is_object()) {
    std::optional<Url> base;
    if (args.size() > 1 && args[1].is_string()) {
      auto parsed = parse(args[1].get<std::string>());
      if (parsed.ok()) base = std::move(parsed).value();
    } else if (!args.empty() && args[0].is_object() && args[0].contains("baseURL")) {
      auto parsed = parse(args[0]["baseURL"].get<std::string>());
      if (parsed.ok()) base = std::move(parsed).value();
    }
    const bool dictionary = !args.empty() && args[0].is_object();
    for (const char* component : kComponents) {
      std::string expected;
      if (expected_obj.contains(component)) {
        expected = expected_obj[component].get<std::string>();
      } else if (listed(entry, "exactly_empty_components", component)) {
        expected = "";
      } else if (dictionary && args[0].contains(component) && !args[0][component].get<std::string>().empty()) {
        expected = args[0][component].get<std::string>();
      } else if (dictionary && gives_earlier_component(args[0], component)) {
        expected = "*";
      } else if (base && std::string_view(component) != "username" && std::string_view(component) != "password") {
        expected = base_component(*base, component);
      } else {
        expected = "*";
      }
      if (component_of(pattern, component) != expected) {
        return {false, std::string(component) + " is \"" + component_of(pattern, component) + "\", expected \"" +
                           expected + "\""};
      }
    }
  }

  if (!entry.contains("inputs")) return {true, ""};
  const json& inputs = entry["inputs"];
  const json& expected_match = entry.contains("expected_match") ? entry["expected_match"] : json();

  // A dictionary input with a base URL throws.
  const bool throws = inputs.size() == 2 && inputs[0].is_object();
  if (expected_match.is_string() && expected_match.get<std::string>() == "error") {
    return {throws, throws ? "" : "the inputs should be refused"};
  }
  if (throws) return {false, "inputs refused"};

  Result<std::optional<UrlPatternResult>, MatchError> executed = std::optional<UrlPatternResult>();
  Result<bool, MatchError> test_verdict = false;
  if (inputs.empty()) {
    executed = pattern.exec(UrlPatternInit{});
    test_verdict = pattern.test(UrlPatternInit{});
  } else if (inputs[0].is_object()) {
    const UrlPatternInit input = init_of(inputs[0]);
    executed = pattern.exec(input);
    test_verdict = pattern.test(input);
  } else {
    const std::string input = inputs[0].get<std::string>();
    std::optional<std::string> base;
    if (inputs.size() > 1) base = inputs[1].get<std::string>();
    executed = pattern.exec(input, base);
    test_verdict = pattern.test(input, base);
  }
  if (!executed || !test_verdict.ok()) return {false, "match could not be worked out"};
  const std::optional<UrlPatternResult>& result = *executed;
  const bool tested = *test_verdict;
  const bool should_match = expected_match.is_object();
  if (tested != should_match) return {false, tested ? "test() matched" : "test() did not match"};
  if (result.has_value() != should_match) {
    return {false, result ? "exec() matched" : "exec() did not match"};
  }
  if (!should_match) return {true, ""};

  for (const char* component : kComponents) {
    std::string expected_input;
    std::map<std::string, std::optional<std::string>> expected_groups;
    if (expected_match.contains(component)) {
      const json& c = expected_match[component];
      expected_input = c["input"].get<std::string>();
      for (const auto& [name, value] : c["groups"].items()) {
        if (value.is_null())
          expected_groups[name] = std::nullopt;
        else
          expected_groups[name] = value.get<std::string>();
      }
    } else if (!listed(entry, "exactly_empty_components", component)) {
      expected_groups["0"] = "";  // a default wildcard still captures the empty text
    }
    const UrlPatternComponentResult& got = component_of(*result, component);
    std::map<std::string, std::optional<std::string>> got_groups(got.groups.begin(), got.groups.end());
    if (got.input != expected_input) {
      return {false, std::string(component) + " input \"" + got.input + "\", expected \"" + expected_input + "\""};
    }
    if (got_groups != expected_groups) {
      return {false, std::string(component) + " groups differ"};
    }
  }
  return {true, ""};
}

TEST(WptUrlPattern, ConformanceData) {
  const char* dir = std::getenv("QUVEL_WPT_DIR");
  if (dir == nullptr) GTEST_SKIP() << "QUVEL_WPT_DIR is not set";
  std::ifstream file(std::string(dir) + "/urlpatterntestdata.json");
  if (!file) GTEST_SKIP() << "no urlpatterntestdata.json in " << dir;
  std::stringstream raw;
  raw << file.rdbuf();
  const json data = json::parse(replace_lone_surrogates(raw.str()));
  ASSERT_TRUE(data.is_array());

  std::map<Form, std::pair<int, int>> counts;  // passed, total
  std::vector<std::string> failures;
  for (const json& entry : data) {
    if (!entry.is_object() || !entry.contains("pattern")) continue;
    const json& args = entry["pattern"];
    const Form form = !args.empty() && args[0].is_string() ? Form::String : Form::Dictionary;
    const Outcome outcome = run_case(entry);
    auto& [passed, total] = counts[form];
    ++total;
    if (outcome.passed) {
      ++passed;
    } else {
      failures.push_back(std::string(form == Form::String ? "[string] " : "[dict] ") + args.dump() + " " +
                         (entry.contains("inputs") ? entry["inputs"].dump() : "") + ": " + outcome.why);
    }
  }
  for (const std::string& failure : failures) std::printf("  not passed: %s\n", failure.c_str());
  const auto [string_passed, string_total] = counts[Form::String];
  const auto [dict_passed, dict_total] = counts[Form::Dictionary];
  std::printf("constructor-string cases: %d of %d passed (%.1f%%)\n", string_passed, string_total,
              string_total ? 100.0 * string_passed / string_total : 0.0);
  std::printf("dictionary cases: %d of %d passed (%.1f%%)\n", dict_passed, dict_total,
              dict_total ? 100.0 * dict_passed / dict_total : 0.0);
  ASSERT_GT(string_total, 0);
  EXPECT_GE(string_passed * 100, string_total * 95) << "string-pattern pass rate below 95%";
}

}  // namespace
}  // namespace pello::url
