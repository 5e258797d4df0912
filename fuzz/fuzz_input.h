// Splitting one fuzz input into the texts a target needs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quvel::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The first N-1 lines, then the rest of the input as the last field (missing fields are empty).
template <std::size_t N>
std::array<std::string_view, N> fields(std::string_view text) {
  std::array<std::string_view, N> out{};
  for (std::size_t i = 0; i + 1 < N; ++i) {
    const auto nl = text.find('\n');
    if (nl == std::string_view::npos) {
      out[i] = text;
      return out;
    }
    out[i] = text.substr(0, nl);
    text.remove_prefix(nl + 1);
  }
  out[N - 1] = text;
  return out;
}

// A broken property: print it and stop, so libFuzzer keeps the input as a crash.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

inline void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

}  // namespace quvel::fuzz
