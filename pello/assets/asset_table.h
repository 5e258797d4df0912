// The application's embedded page files: brotli-compressed bytes by asset key ("/index.html").
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pello {

// A hash of an inline script or style that a content security policy would allow.
struct CspHash {
  enum class Kind { Script, Style };
  Kind kind = Kind::Script;
  std::string hash;  // e.g. "'sha256-...'"
};

struct AssetTable {
  // Key -> compressed bytes. The bytes are constants of the program, referred to, not copied.
  std::map<std::string, std::string_view, std::less<>> entries;
  std::vector<CspHash> global_csp_hashes;
  std::map<std::string, std::vector<CspHash>, std::less<>> page_csp_hashes;

  // The decompressed bytes of the entry, or nothing (no entry, or data that does not decompress).
  std::optional<std::string> asset_get(std::string_view key) const;
  std::vector<std::string> keys() const;
  void setup() const {}
};

// Brotli (RFC 7932) decompression of a whole stream.
std::optional<std::string> brotli_decompress(std::string_view compressed);

}  // namespace pello
