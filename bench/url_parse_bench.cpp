// Parses two sets of addresses with our parser and with GLib's GUri, in alternating rounds, and
// prints ns per address and the ratio of the best round of each:
//   realistic: 10 000 generated https addresses (tests/unit/url/realistic_addresses.h), parsed
//              and serialized again (parse + href against g_uri_parse + g_uri_to_string);
//   wpt:       every input of urltestdata.json (against its base when it has one), the same way,
//              and also parsed only.
// Then the host step's scaling: ns per label for hosts of many non-ASCII labels.
// Usage: url_parse_bench [urltestdata.json] [rounds]
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pello/url/url.h"
#include "tests/unit/url/realistic_addresses.h"

namespace {

struct Case {
  std::string input;
  int base = -1;  // index into the bases, or -1
};

struct Corpus {
  std::vector<Case> cases;
  std::vector<pello::url::Url> our_bases;
  std::vector<GUri*> glib_bases;
};

std::string data_path(int argc, char** argv) {
  if (argc > 1 && *argv[1] != '\0') return argv[1];
  const char* dir = std::getenv("QUVEL_WPT_DIR");
  return std::string(dir != nullptr && *dir != '\0' ? dir : QUVEL_WPT_DIR) + "/urltestdata.json";
}

// Keeps the cases whose base (if any) both parsers accept, so both do the same work.
bool load_wpt(const std::string& path, Corpus& corpus) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::stringstream text;
  text << file.rdbuf();
  auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (json.is_discarded()) return false;
  std::vector<std::string> base_texts;
  for (const auto& c : json) {
    if (!c.is_object()) continue;
    Case item{c["input"].get<std::string>()};
    if (c.contains("base") && c["base"].is_string()) {
      std::string base = c["base"].get<std::string>();
      auto found = std::find(base_texts.begin(), base_texts.end(), base);
      if (found == base_texts.end()) {
        auto ours = pello::url::parse(base);
        GUri* theirs = g_uri_parse(base.c_str(), G_URI_FLAGS_NONE, nullptr);
        if (!ours || theirs == nullptr) {
          if (theirs != nullptr) g_uri_unref(theirs);
          continue;
        }
        base_texts.push_back(base);
        corpus.our_bases.push_back(std::move(ours).value());
        corpus.glib_bases.push_back(theirs);
        found = base_texts.end() - 1;
      }
      item.base = static_cast<int>(found - base_texts.begin());
    }
    corpus.cases.push_back(std::move(item));
  }
  return !corpus.cases.empty();
}

Corpus realistic_corpus() {
  Corpus corpus;
  for (std::string& address : url_test::realistic_addresses(10000)) corpus.cases.push_back({std::move(address)});
  return corpus;
}

using Clock = std::chrono::steady_clock;

// One round: every case `reps` times; `out` sums the serialized lengths so nothing is optimized away.
double time_ours(const Corpus& corpus, int reps, bool serialize, std::size_t& out) {
  out = 0;
  auto start = Clock::now();
  for (int r = 0; r < reps; ++r) {
    for (const auto& c : corpus.cases) {
      const pello::url::Url* base = c.base >= 0 ? &corpus.our_bases[static_cast<std::size_t>(c.base)] : nullptr;
      auto url = pello::url::parse(c.input, base);
      if (!url) continue;
      out += serialize ? url->href().size() : 1;
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double time_glib(const Corpus& corpus, int reps, bool serialize, std::size_t& out) {
  out = 0;
  auto start = Clock::now();
  for (int r = 0; r < reps; ++r) {
    for (const auto& c : corpus.cases) {
      GError* error = nullptr;
      GUri* uri = c.base >= 0 ? g_uri_parse_relative(corpus.glib_bases[static_cast<std::size_t>(c.base)],
                                                     c.input.c_str(), G_URI_FLAGS_NONE, &error)
                              : g_uri_parse(c.input.c_str(), G_URI_FLAGS_NONE, &error);
      if (uri == nullptr) {
        g_error_free(error);
        continue;
      }
      if (serialize) {
        char* text = g_uri_to_string(uri);
        if (text != nullptr) out += std::char_traits<char>::length(text);
        g_free(text);
      } else {
        ++out;
      }
      g_uri_unref(uri);
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void compare(const char* name, const Corpus& corpus, int rounds, int reps, bool serialize) {
  std::size_t ours_out = 0;
  std::size_t glib_out = 0;
  time_ours(corpus, 1, serialize, ours_out);  // warm caches and ICU
  time_glib(corpus, 1, serialize, glib_out);
  double best_ours = 1e30;
  double best_glib = 1e30;
  for (int round = 0; round < rounds; ++round) {
    best_ours = std::min(best_ours, time_ours(corpus, reps, serialize, ours_out));
    best_glib = std::min(best_glib, time_glib(corpus, reps, serialize, glib_out));
  }
  const double n = static_cast<double>(corpus.cases.size()) * reps;
  std::printf("url_parse: %-9s %-17s %5zu inputs x %3d, best of %d: ours %6.1f ns, glib %6.1f ns, ours/glib = %.3f\n",
              name, serialize ? "parse + to_string" : "parse", corpus.cases.size(), reps, rounds, best_ours / n * 1e9,
              best_glib / n * 1e9, best_ours / best_glib);
}

// Hosts of `labels` labels "\u00E9" (two bytes each, "xn--9ca" after the host step).
double ns_per_label(std::size_t labels) {
  std::string address = "https://";
  for (std::size_t i = 0; i < labels; ++i) address += "\xC3\xA9.";
  address += "x/";
  auto start = Clock::now();
  auto url = pello::url::parse(address);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!url) std::printf("url_parse: host of %zu labels did not parse\n", labels);
  return seconds / static_cast<double>(labels) * 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  // g_uri_to_string refuses a few of GLib's own results for WPT inputs with a critical warning
  // (and NULL) on every round; those are counted as serialized to nothing, silently.
  g_log_set_handler(
      "GLib", G_LOG_LEVEL_CRITICAL, [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
  Corpus wpt;
  std::string path = data_path(argc, argv);
  if (!load_wpt(path, wpt)) {
    std::fprintf(stderr, "url_parse: cannot read %s\n", path.c_str());
    return 1;
  }
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  const Corpus realistic = realistic_corpus();
  compare("realistic", realistic, rounds, 20, true);
  compare("wpt", wpt, rounds, 200, true);
  compare("wpt", wpt, rounds, 200, false);
  for (GUri* base : wpt.glib_bases) g_uri_unref(base);

  const double small = ns_per_label(25000);
  const double large = ns_per_label(400000);
  std::printf("url_parse: host of 25000 labels %.1f ns/label, of 400000 labels %.1f ns/label, ratio %.2f\n", small,
              large, large / small);
  return 0;
}
