// Loads a conformance data file from $QUVEL_WPT_DIR; nullopt when the folder or file is absent.
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace url_test {

inline std::optional<nlohmann::json> load_wpt(const char* name) {
  const char* dir = std::getenv("QUVEL_WPT_DIR");
  if (dir == nullptr || *dir == '\0') return std::nullopt;
  std::ifstream file(std::string(dir) + "/" + name, std::ios::binary);
  if (!file) return std::nullopt;
  std::stringstream text;
  text << file.rdbuf();
  auto json = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

// A copy of `text` in a heap block of exactly its size, so a read past the end trips ASan.
class ExactBuffer {
 public:
  explicit ExactBuffer(std::string_view text) : size_(text.size()), data_(new char[text.size() == 0 ? 1 : text.size()]) {
    if (size_ != 0) std::memcpy(data_.get(), text.data(), size_);
  }
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  std::size_t size_;
  std::unique_ptr<char[]> data_;
};

}  // namespace url_test
