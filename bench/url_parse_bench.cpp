// Parses every input of urltestdata.json (against its base when it has one) with our parser and
// with GLib's g_uri_parse / g_uri_parse_relative, in alternating rounds, and prints the ratio of
// the best round of each. Usage: url_parse_bench [urltestdata.json] [rounds]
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
bool load(const std::string& path, Corpus& corpus) {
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

using Clock = std::chrono::steady_clock;

double time_ours(const Corpus& corpus, int reps, std::size_t& accepted) {
  accepted = 0;
  auto start = Clock::now();
  for (int r = 0; r < reps; ++r) {
    for (const auto& c : corpus.cases) {
      const pello::url::Url* base = c.base >= 0 ? &corpus.our_bases[static_cast<std::size_t>(c.base)] : nullptr;
      auto url = pello::url::parse(c.input, base);
      accepted += url.ok() ? 1 : 0;
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double time_glib(const Corpus& corpus, int reps, std::size_t& accepted) {
  accepted = 0;
  auto start = Clock::now();
  for (int r = 0; r < reps; ++r) {
    for (const auto& c : corpus.cases) {
      GError* error = nullptr;
      GUri* uri = c.base >= 0
                      ? g_uri_parse_relative(corpus.glib_bases[static_cast<std::size_t>(c.base)], c.input.c_str(),
                                             G_URI_FLAGS_NONE, &error)
                      : g_uri_parse(c.input.c_str(), G_URI_FLAGS_NONE, &error);
      if (uri != nullptr) {
        ++accepted;
        g_uri_unref(uri);
      } else {
        g_error_free(error);
      }
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  Corpus corpus;
  std::string path = data_path(argc, argv);
  if (!load(path, corpus)) {
    std::fprintf(stderr, "url_parse: cannot read %s\n", path.c_str());
    return 1;
  }
  int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  const int reps = 200;
  double best_ours = 1e30;
  double best_glib = 1e30;
  std::size_t ours_ok = 0;
  std::size_t glib_ok = 0;
  time_ours(corpus, 5, ours_ok);  // warm caches and ICU
  time_glib(corpus, 5, glib_ok);
  for (int round = 0; round < rounds; ++round) {
    best_ours = std::min(best_ours, time_ours(corpus, reps, ours_ok));
    best_glib = std::min(best_glib, time_glib(corpus, reps, glib_ok));
  }
  double parses = static_cast<double>(corpus.cases.size()) * reps;
  std::printf("url_parse: %zu inputs x %d reps, best of %d rounds\n", corpus.cases.size(), reps, rounds);
  std::printf("url_parse: ours %.1f ns/parse (%zu accepted), glib %.1f ns/parse (%zu accepted)\n",
              best_ours / parses * 1e9, ours_ok / reps, best_glib / parses * 1e9, glib_ok / reps);
  std::printf("url_parse: ours/glib ratio = %.3f\n", best_ours / best_glib);
  for (GUri* base : corpus.glib_bases) g_uri_unref(base);
  return 0;
}
