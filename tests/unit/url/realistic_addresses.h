// Web addresses shaped like the ones a browser shell meets: https, a host such as
// app.example.io, one to five path segments, up to four query parameters, a few
// percent-escapes, about 2% internationalized hosts and 10% fragments, 23 to 168 characters.
// The same seed gives the same list; the benchmark and the parser tests share it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace url_test {

// Assembles addresses from fixed word tables, left to right: host, path, query, fragment. A single
// seeded generator makes the choices in sequence, so an added table entry, a changed chance or an
// extra draw can alter the addresses from that point on. An address outside the length limits is
// thrown away and another is built, until the list holds count entries. For one seed, a shorter
// list is the beginning of a longer one.
inline std::vector<std::string> realistic_addresses(std::size_t count, std::uint32_t seed = 20261231) {
  static constexpr std::array<std::string_view, 14> kSubdomains = {
      "app", "www", "api", "cdn", "static", "m", "docs", "shop", "auth", "login", "status", "beta", "eu", "media"};
  static constexpr std::array<std::string_view, 12> kNames = {
      "example", "quvel", "northwind", "contoso", "acme-corp", "fabrikam",
      "globex", "initech", "tailspin", "litware", "wingtip", "adventure-works"};
  static constexpr std::array<std::string_view, 9> kTlds = {"io", "com", "org", "net", "dev", "app", "de", "co.uk", "fr"};
  // These names are raw UTF-8 and stand without a subdomain. Literals are split where the next
  // letter is a hex digit, which the escape before it would otherwise take in.
  static constexpr std::array<std::string_view, 9> kIdnNames = {
      "b\xC3\xBC" "cher", "m\xC3\xBCnchen", "caf\xC3\xA9", "stra\xC3\x9F" "e", "\xE6\x97\xA5\xE6\x9C\xAC",
      "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80", "\xCE\xB5\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1",
      "\xE4\xB8\xAD\xE6\x96\x87", "\xED\x95\x9C\xEA\xB5\xAD"};
  static constexpr std::array<std::string_view, 28> kWords = {
      "en", "api", "v1", "v2", "users", "items", "products", "search", "assets", "img", "css", "js", "docs", "blog",
      "2024", "news", "account", "settings", "orders", "cart", "checkout", "app", "ostrel", "media", "files",
      "download", "our-greatest-product-ever", "release-notes"};
  static constexpr std::array<std::string_view, 6> kFiles = {
      "index.html", "main.3f9a1c.js", "logo.png", "style.css", "report-2024.pdf", "favicon.ico"};
  // Used for path segments and for query values. The slash in a%2Fb is escaped, so it does not add
  // a segment.
  static constexpr std::array<std::string_view, 6> kEscaped = {
      "caf%C3%A9", "hello%20world", "a%2Fb", "%E2%9C%93", "new%20items", "100%25"};
  static constexpr std::array<std::string_view, 12> kKeys = {
      "q", "page", "sort", "lang", "id", "ref", "utm_source", "utm_medium", "sv", "standalone", "limit", "offset"};
  static constexpr std::array<std::string_view, 6> kFragments = {
      "top", "section-2", "reviews", "comments", "install", "faq"};

  std::mt19937 rng(seed);
  // Takes the remainder instead of a standard distribution, whose results may differ between
  // library implementations, while the output of mt19937 is fixed by the C++ standard. n must not
  // be zero.
  auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  auto pick = [&](const auto& list) { return list[below(list.size())]; };
  // True for p of the 100 possible draws, and it uses up one draw whatever the outcome.
  auto percent = [&](std::size_t p) { return below(100) < p; };

  std::vector<std::string> out;
  out.reserve(count);
  // Counts kept addresses, not attempts; a count of zero returns an empty list.
  while (out.size() < count) {
    std::string a = "https://";
    if (percent(2)) {
      a += pick(kIdnNames);
    } else {
      a += pick(kSubdomains);
      a += '.';
      a += pick(kNames);
    }
    a += '.';
    a += pick(kTlds);
    const std::size_t segments = 1 + below(5);
    for (std::size_t i = 0; i < segments; ++i) {
      a += '/';
      // The chances apply one after another to what the earlier branches left: a segment before
      // the last is a number in 15% of the remaining 96%, or 14.4%.
      if (percent(4)) {
        a += pick(kEscaped);
      } else if (i + 1 == segments && percent(25)) {
        a += pick(kFiles);
      } else if (percent(15)) {
        a += std::to_string(1 + below(99999));
      } else {
        a += pick(kWords);
      }
    }
    // Gives zero to four parameters. Keys are drawn independently, so one address may repeat a
    // key.
    const std::size_t parameters = below(5);
    for (std::size_t i = 0; i < parameters; ++i) {
      a += i == 0 ? '?' : '&';
      a += pick(kKeys);
      a += '=';
      if (percent(5)) {
        a += pick(kEscaped);
      } else if (percent(50)) {
        a += std::to_string(below(10000));
      } else {
        a += pick(kWords);
      }
    }
    if (percent(10)) {
      a += '#';
      a += pick(kFragments);
    }
    if (a.size() >= 23 && a.size() <= 168) out.push_back(std::move(a));
  }
  return out;
}

}  // namespace url_test
