// The layout of encoded image data, read before any pixel is decoded: its format, the size it
// declares (so that absurd sizes are refused before a decoder allocates anything) and whether it is
// all there (decoders fill what a cut stream lacks without a word).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "pello/common/result.h"

namespace pello {

enum class ImageFormat { png, ico, jpeg };

struct ImageHeader {
  ImageFormat format = ImageFormat::png;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // The bytes to decode: the image's own bytes, or the PNG inside an ICO whose largest entry is
  // one.
  ImageFormat decode_as = ImageFormat::png;
  std::size_t offset = 0;
  std::size_t length = 0;
};

// "PNG", "ICO", "JPEG".
std::string_view image_format_name(ImageFormat format);

// Reads PNG, ICO or JPEG data: a PNG's chunks up to IEND, a JPEG's segments and scans up to its end
// marker, an ICO's directory and entries. Refuses other formats, data cut short ("truncated ..."),
// inconsistent layouts ("malformed ...") and sizes that check_image_size refuses. Every entry of an
// ICO is checked; the largest is the one decoded.
Result<ImageHeader> read_image_header(std::span<const std::uint8_t> data);

}  // namespace pello
