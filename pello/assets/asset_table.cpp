#include "pello/assets/asset_table.h"

#include <memory>

#include <brotli/decode.h>

namespace pello {

std::optional<std::string> brotli_decompress(std::string_view compressed) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return std::nullopt;

  std::string out;
  auto next_in = reinterpret_cast<const uint8_t*>(compressed.data());
  size_t avail_in = compressed.size();
  char buffer[16384];
  for (;;) {
    auto next_out = reinterpret_cast<uint8_t*>(buffer);
    size_t avail_out = sizeof buffer;
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    out.append(buffer, sizeof buffer - avail_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (avail_in != 0) return std::nullopt;  // bytes after the end of the stream
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT: continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // truncated
      case BROTLI_DECODER_RESULT_ERROR: return std::nullopt;
    }
  }
}

std::optional<std::string> AssetTable::asset_get(std::string_view key) const {
  const auto entry = entries.find(key);
  if (entry == entries.end()) return std::nullopt;
  return brotli_decompress(entry->second);
}

std::vector<std::string> AssetTable::keys() const {
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (const auto& [key, bytes] : entries) out.push_back(key);
  return out;
}

}  // namespace pello
